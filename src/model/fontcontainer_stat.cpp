// STAT axis values of a font: adding them, deriving them from the named
// instances' names or from the registered axes' usual values, building named
// instances from them, and naming the masters that have no name.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "model/fontcontainer.h"
#include "model/var_instance_names.h"
#include "variation/font_master.h"

namespace vc {

namespace {

constexpr double kValueTolerance = 1e-4;
// The largest signed 16.16 number, just under 32768. It serves as the open upper end of the last
// optical size range.
constexpr int32_t kMaxFixed = 0x7FFFFFFF;

// Absorbs small rounding differences in coordinates: 400.00005 still counts as 400.
bool Near(double a, double b) { return std::abs(a - b) <= kValueTolerance; }

// Removes spaces at both ends and no other white space; a text of spaces alone becomes empty. The
// callers join names with a leading space and rely on this to drop it.
std::string TrimmedText(const std::string& aText) {
  const size_t first = aText.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return aText.substr(first, aText.find_last_not_of(' ') - first + 1);
}

// "0.##", the same in every locale.
std::string ValueText(double aValue) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::round(aValue * 100) / 100);
  // The two decimals are what keeps the zero stripping from eating whole numbers: "400.00" loses
  // its zeros up to the separator and ends as "400", not "4". "62.50" ends as "62.5".
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A small negative such as -0.001 rounds to minus zero and would otherwise show its sign.
  if (text == "-0") text = "0";
  return text;
}

// Makes a 16.16 number: 9.5 becomes 622592. The value must stay below 32768 in size to fit 32
// bits.
int32_t ToFixed(double aValue) { return static_cast<int32_t>(std::lround(aValue * 65536.0)); }

struct TNamedValue {
  double Value;
  const char* Name;
};

// Two results need telling apart: an empty name with aFound true is a known value that adds
// nothing to a style name, such as weight 400; null with aFound false means the value or axis is
// not in the tables.
const char* RegisteredName(const TVariationAxis& aAxis, double aValue, bool& aFound) {
  static const TNamedValue weights[] = {{100, "Thin"},     {200, "ExtraLight"}, {300, "Light"},
                                        {400, ""},         {500, "Medium"},     {600, "SemiBold"},
                                        {700, "Bold"},     {800, "ExtraBold"},  {900, "Black"},
                                        {1000, "ExtraBlack"}};
  static const TNamedValue widths[] = {{50, "UltraCondensed"}, {62.5, "ExtraCondensed"}, {75, "Condensed"},
                                       {87.5, "SemiCondensed"}, {100, ""},               {112.5, "SemiExpanded"},
                                       {125, "Expanded"},       {150, "ExtraExpanded"},  {200, "UltraExpanded"}};
  static const TNamedValue italics[] = {{0, ""}, {1, "Italic"}};
  // The tolerance is there for floating-point noise alone. Values between the entries, such as
  // weight 450, are not rounded to the nearest name.
  const auto look = [&](const auto& aTable) -> const char* {
    for (const TNamedValue& v : aTable)
      if (std::abs(v.Value - aValue) <= 1e-7) return aFound = true, v.Name;
    return nullptr;
  };
  aFound = false;
  if (aAxis.AxisTag == TTag("wght")) return look(weights);
  if (aAxis.AxisTag == TTag("wdth")) return look(widths);
  if (aAxis.AxisTag == TTag("ital")) return look(italics);
  return nullptr;
}

// The visiting order of the axes: by their ordering when it is valid, else
// list order.
std::vector<TVariationAxis*> AxesInOrder(TVariationAxes& aAxes) {
  // The pointers refer to the entries of aAxes, so the list must not change while they are in use.
  // Missing entries are left out, which can make the result shorter than Count().
  std::vector<TVariationAxis*> axes;
  const bool ordered = aAxes.HasValidOrdering();
  for (int i = 0; i < aAxes.Count(); ++i) {
    TVariationAxis* axis = ordered ? aAxes.AxisByOrder(i) : &aAxes.Items(i);
    if (axis) axes.push_back(axis);
  }
  return axes;
}

// Formats 1, 2 and 3 are the STAT forms for one axis: a plain value, a range and a linked value.
// Format 4 combines axes and is handled by the next function.
bool IsPointValueOn(const TStatAxisValue& aValue, const TVariationAxis* aAxis) {
  return aValue.format >= 1 && aValue.format <= 3 && aValue.axisCombinations.Count() > 0 &&
         aValue.axisCombinations.Items(0).axis == aAxis;
}

// Looks at the first axis alone, so a combined value belongs to one axis and is not branched on
// again at its others.
bool IsCombiValueLedBy(const TStatAxisValue& aValue, const TVariationAxis* aAxis) {
  return aValue.format == 4 && aValue.axisCombinations.Count() > 0 && aValue.axisCombinations.Items(0).axis == aAxis;
}

}  // namespace

// ---------------------------------------------------------------- adding values

TStatAxisValue* TFontContainer::AddAxisValue(TVariationAxis* aAxis, double aValue, const std::string& aName,
                                             bool aElidable) {
  // A null axis or a value outside its range adds nothing and returns null. The generators below
  // lean on this: they offer whole tables of values and let this line pick those the axis can
  // reach.
  if (!aAxis || !aAxis->InRange(aValue)) return nullptr;
  TStatAxisValue* value = fStyleAttributes->StatAxisValues.AddStatAxisValue();
  value->AddAxisValue(aAxis, aValue);
  // Starts as the plain form; the three variants below call this method first and then raise the
  // format of what it returns, if it is not null.
  value->format = 1;
  value->ValueNames.SetDefaultName(aName);
  value->Elidable = aElidable;
  return value;
}

TStatAxisValue* TFontContainer::AddAxisValueLinked(TVariationAxis* aAxis, double aValue, double aLinkedValue,
                                                   const std::string& aName, bool aElidable) {
  TStatAxisValue* value = AddAxisValue(aAxis, aValue, aName, aElidable);
  // If the link target is out of range, the value stays in format 1. On a weight axis from 100 to
  // 600, "Regular" at 400 linked to 700 is kept as a plain value.
  if (value && aAxis->InRange(aLinkedValue)) {
    value->format = 3;
    value->linkedValue = aLinkedValue;
  }
  return value;
}

TStatAxisValue* TFontContainer::AddAxisValueRange(TVariationAxis* aAxis, int32_t aMinimum, double aValue,
                                                  int32_t aMaximum, const std::string& aName, bool aElidable) {
  TStatAxisValue* value = AddAxisValue(aAxis, aValue, aName, aElidable);
  if (value) {
    value->format = 2;
    // The bounds arrive as raw 16.16 numbers, as ToFixed makes them, while aValue is in axis
    // units. They are not compared with the range of the axis.
    value->rangeMinValue = TFixedRec::FromInt32(aMinimum);
    value->rangeMaxValue = TFixedRec::FromInt32(aMaximum);
  }
  return value;
}

TStatAxisValue* TFontContainer::AddAxisValueCombi(TVariationAxis* aAxis1, double aValue1, TVariationAxis* aAxis2,
                                                  double aValue2, const std::string& aName, bool aElidable) {
  TStatAxisValue* value = AddAxisValue(aAxis1, aValue1, aName, aElidable);
  if (value) {
    value->format = 4;
    // The first axis passed in becomes the leading one, where the instance generator branches.
    // Just the first pair goes through the range check, so the caller answers for the second axis
    // and its value.
    value->AddAxisValue(aAxis2, aValue2);
  }
  return value;
}

std::string TFontContainer::DefaultAxisValueName(const TVariationAxis& aAxis, double aValue) {
  bool found = false;
  const char* name = RegisteredName(aAxis, aValue, found);
  // The name can be empty: weight 400 gives "", which NameUnnamedMasters reads as a part to leave
  // out. Values without a registered name give the tag and number, such as "wght=450".
  if (found) return name;
  return TagToString(aAxis.AxisTag) + "=" + ValueText(aValue);
}

// ---------------------------------------------------------------- generated values

void TFontContainer::GenerateAxisValuesFromInstances() {
  fVariationAxes.RebuildIds();
  TVarInstanceNames names;
  for (int i = 0; i < fVarInstances->Count(); ++i) {
    TVarInstance& instance = fVarInstances->Items(i);
    // Instances that are not included have no influence on the names found. The second argument
    // marks the instance at the default position.
    if (instance.Include) names.AddInstance(&instance, fVariationAxes.IsDefault(instance.Coordinates));
  }
  TVariationAxesRef axes;
  for (int i = 0; i < fVariationAxes.Count(); ++i) axes.Add(&fVariationAxes.Items(i));
  axes.SortByOrder();
  std::vector<TVariationAxis*> left;
  for (int i = 0; i < axes.Count(); ++i) left.push_back(axes.Items(i));

  const std::string elidedFallback = fStyleAttributes->ElidedFallbackNames.DefaultName();
  // Walks the axes still open. A failed axis is passed over for now and a solved one is removed,
  // so the loop ends once a full pass solves nothing. Axes left over then get no values.
  size_t i = 0;
  while (i < left.size()) {
    TVariationAxis* axis = left[i];
    if (!names.ProcessAxis(*axis)) {
      ++i;
      continue;
    }
    TVarAxisValueGroups& groups = names.VarAxisValueGroups();
    const bool wght = axis->AxisTag == TTag("wght"), wdth = axis->AxisTag == TTag("wdth");
    const bool ital = axis->AxisTag == TTag("ital"), opsz = axis->AxisTag == TTag("opsz");
    for (int j = 0; j < groups.Count(); ++j) {
      const TVarAxisValueGroup& group = groups.Items(j);
      const double v = group.fValue;
      std::string name = group.fName;
      bool elidable = false;
      if (!name.empty()) {
        // A named weight of 400 may be dropped from style names just when it equals the elided
        // fallback name, for instance when both are "Regular"; otherwise dropping it would lose a
        // word the font uses.
        if (wght && Near(v, 400)) elidable = elidedFallback == name;
      } else {
        // An empty group name means that the instance names say nothing about this position. The
        // value still needs a name to show, so it gets a neutral one and is marked elidable, which
        // keeps it out of composed names.
        name = "Regular";
        if (wdth && Near(v, 100)) name = "Normal";
        if (ital && Near(v, 0)) name = "Roman";
        if (axis->AxisTag == TTag("YTDE")) name = "Default";
        elidable = true;
      }
      if (wght && Near(v, 400)) {
        // Regular links to Bold at 700, and below upright links to italic at 1, which is how STAT
        // expresses style pairs. The exact 400 is passed instead of v, which may be off by the
        // tolerance.
        AddAxisValueLinked(axis, 400, 700, name, elidable);
      } else if (ital && Near(v, 0)) {
        AddAxisValueLinked(axis, 0, 1, name, elidable);
      } else if (opsz) {
        // Neighbouring sizes meet halfway, rounded to one decimal. With groups at 8, 12 and 24 the
        // ranges are 0 to 10, 10 to 18 and 18 upwards. Both neighbours compute the same border, so
        // no gap arises, but the groups must be in rising order.
        const auto half = [](double a, double b) { return std::round((a + b) / 2 * 10) / 10; };
        const int32_t minimum = j == 0 ? 0 : ToFixed(half(v, groups.Items(j - 1).fValue));
        const int32_t maximum = j == groups.Count() - 1 ? kMaxFixed : ToFixed(half(v, groups.Items(j + 1).fValue));
        AddAxisValueRange(axis, minimum, v, maximum, name, elidable);
      } else {
        AddAxisValue(axis, v, name, elidable);
      }
    }
    // After a success the search starts again at the first open axis, so that one which failed
    // earlier is tried again now that names has handled another axis. Since left shrinks on each
    // success, the restarts come to an end.
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    i = 0;
  }
}

void TFontContainer::GenerateDefaultAxisValues() {
  TVariationAxis* axis = nullptr;
  // AddAxisValue drops what the axis can't reach: a weight axis from 300 to 700 keeps Light,
  // Regular, Medium, SemiBold and Bold out of the whole list.
  if (fVariationAxes.FindUsedByTag(TTag("wght"), axis)) {
    // For axes that start below 75 the light names move down a step, so that 50 can be "Thin" and
    // 300 becomes "SemiLight". From 400 on both scales agree.
    if (axis->minValue < 75) {
      AddAxisValue(axis, 50, "Thin", false);
      AddAxisValue(axis, 100, "ExtraLight", false);
      AddAxisValue(axis, 200, "Light", false);
      AddAxisValue(axis, 300, "SemiLight", false);
    } else {
      AddAxisValue(axis, 100, "Thin", false);
      AddAxisValue(axis, 200, "ExtraLight", false);
      AddAxisValue(axis, 300, "Light", false);
    }
    AddAxisValueLinked(axis, 400, 700, "Regular", true);
    const TNamedValue heavier[] = {{500, "Medium"},    {600, "SemiBold"}, {700, "Bold"},
                                   {800, "ExtraBold"}, {900, "Black"},    {1000, "ExtraBlack"}};
    for (const TNamedValue& v : heavier) AddAxisValue(axis, v.Value, v.Name, false);
  }
  if (fVariationAxes.FindUsedByTag(TTag("wdth"), axis)) {
    const TNamedValue widths[] = {{50, "UltraCondensed"}, {62.5, "ExtraCondensed"}, {75, "Condensed"},
                                  {87.5, "SemiCondensed"}, {100, "Normal"},          {112.5, "SemiExpanded"},
                                  {125, "Expanded"},       {150, "ExtraExpanded"},  {200, "UltraExpanded"}};
    // Just the normal width, 100, is elidable; the other widths must show in a style name.
    for (const TNamedValue& v : widths) AddAxisValue(axis, v.Value, v.Name, v.Value == 100);
  }
  if (fVariationAxes.FindUsedByTag(TTag("opsz"), axis)) {
    const TNamedValue sizes[] = {{8, "8pt"},   {12, "12pt"}, {14, "14pt"}, {24, "24pt"},
                                 {36, "36pt"}, {48, "48pt"}, {72, "72pt"}, {96, "96pt"}};
    for (const TNamedValue& v : sizes) AddAxisValue(axis, v.Value, v.Name, false);
  }
  if (fVariationAxes.FindUsedByTag(TTag("ital"), axis)) {
    AddAxisValueLinked(axis, 0, 1, "Roman", true);
    AddAxisValue(axis, 1, "Italic", false);
  }
  if (fVariationAxes.FindUsedByTag(TTag("CASL"), axis)) {
    AddAxisValue(axis, 0, "Linear", true);
    AddAxisValue(axis, 1, "Casual", false);
  }
  if (fVariationAxes.FindUsedByTag(TTag("slnt"), axis)) {
    TVariationAxis* crsv = nullptr;
    // With both axes in use and a slant below zero, upright and italic are positions on two axes
    // at once and so become combined values led by the slant axis.
    if (fVariationAxes.FindUsedByTag(TTag("CRSV"), crsv) && axis->minValue < 0) {
      AddAxisValueCombi(axis, 0, crsv, 0.5, "Upright", true);
      AddAxisValueCombi(axis, axis->minValue, crsv, 1, "Italic", false);
    } else {
      if (axis->minValue < 0) {
        AddAxisValue(axis, axis->minValue, "Slanted", false);
        // Links upright to the slanted end as a style pair, the way roman links to italic.
        // Negative slant angles lean forward, so the pair ends at the minimum of the axis.
        AddAxisValueLinked(axis, 0, axis->minValue, "Upright", true);
      } else {
        AddAxisValue(axis, 0, "Upright", false);
      }
      // Positive slant angles lean backward; the name is added just when the axis reaches above
      // zero.
      if (axis->maxValue > 0) AddAxisValue(axis, axis->maxValue, "Backslanted", false);
    }
  }
  const struct {
    const char* Tag;
    const char* Off;
    const char* On;
  } switches[] = {{"FILL", "Normal", "Fill"}, {"MONO", "Proportional", "Mono"}, {"WONK", "Normal", "Wonky"}};
  // These axes act as switches: 0 is the normal state and drops out of style names, 1 adds its
  // word.
  for (const auto& s : switches)
    if (fVariationAxes.FindUsedByTag(TTag(s.Tag), axis)) {
      AddAxisValue(axis, 0, s.Off, true);
      AddAxisValue(axis, 1, s.On, false);
    }
}

// ---------------------------------------------------------------- instances from values

namespace {

// Walks the axes depth first, one axis for each level, and adds an instance for each path through
// the branches. Coordinates is one working point shared by the whole walk, while name, weight and
// width are passed down by value, so those three start afresh for each sibling branch.
struct TInstanceGenerator {
  TFontContainer& Font;
  TVarInstances& Instances;
  std::vector<TVariationAxis*> Axes;
  TPanose Panose;
  TVarCoordinates Coordinates;

  // The values that branch at an axis: its own single-axis values, else the
  // combined values it leads.
  std::vector<const TStatAxisValue*> BranchesOf(const TVariationAxis* aAxis) const {
    std::vector<const TStatAxisValue*> values;
    const TStatAxisValues& all = Font.StyleAttributes().StatAxisValues;
    for (int i = 0; i < all.Count(); ++i)
      if (IsPointValueOn(all.Items(i), aAxis)) values.push_back(&all.Items(i));
    // Combined values are consulted just when the axis has no values of its own; with both kinds
    // present, the single-axis ones win.
    if (!values.empty()) return values;
    for (int i = 0; i < all.Count(); ++i)
      if (IsCombiValueLedBy(all.Items(i), aAxis)) values.push_back(&all.Items(i));
    return values;
  }

  void Take(const TAxisItem& aItem, int32_t& aWeight, int32_t& aWidth) {
    const TVariationAxis& axis = *aItem.axis;
    // An unused axis has no place in the coordinates. Its value still adds its word to the name in
    // Generate.
    if (!axis.axisUsed) return;
    if (axis.AxisTag == TTag("wght")) aWeight = static_cast<int32_t>(std::lround(aItem.value));
    if (axis.AxisTag == TTag("wdth")) aWidth = WidthPercentToWidthClass(aItem.value);
    // STAT values are in user units, the coordinates of instances in design units, hence the
    // conversion. The weight and width classes above are taken from the user value.
    Coordinates.Put(axis.LocationIndex(), static_cast<float>(axis.UserToDesignSpace(aItem.value)));
  }

  void Generate(size_t aLevel, const std::string& aName, int32_t aWeight, int32_t aWidth) {
    if (aLevel == Axes.size()) {
      TVarInstance* found = nullptr;
      // Two paths can end at the same point, for instance when an unused axis has two values that
      // differ in name alone. The first path keeps the place and later ones are dropped.
      if (Instances.FindByCoordinates(Coordinates, found)) return;
      TVarInstance* instance = Instances.AddInstance();
      instance->Include = true;
      std::string name = aName;
      // When the elidable parts leave no name, the fallbacks are tried in turn: the elided
      // fallback name, the name of a master at this point, and at last "Regular", so that the
      // instance is not left nameless.
      if (name.empty()) name = Font.StyleAttributes().ElidedFallbackNames.DefaultName();
      TFontMaster* master = nullptr;
      if (name.empty() && Font.FontMasters().FindByCoordinates(Coordinates, master)) name = master->Name();
      if (name.empty()) name = "Regular";
      instance->StyleName.SetDefaultName(name);
      instance->WeightClass = aWeight;
      instance->WidthClass = aWidth;
      instance->Panose = Panose;
      // The third PANOSE digit is treated as a weight for family types 2 to 4. Other types keep
      // the digit of the default instance.
      if (Panose.FamilyType >= 2 && Panose.FamilyType <= 4)
        instance->Panose.Weight = static_cast<uint8_t>(WeightClassToPanoseWeight(aWeight));
      instance->Coordinates.Assign(Coordinates);
      return;
    }
    TVariationAxis* axis = Axes[aLevel];
    const std::vector<const TStatAxisValue*> branches = BranchesOf(axis);
    if (branches.empty()) {
      if (axis->axisUsed) Coordinates.Put(axis->LocationIndex(), static_cast<float>(axis->DesignSpaceDef()));
      Generate(aLevel + 1, aName, aWeight, aWidth);
      return;
    }
    for (const TStatAxisValue* value : branches) {
      int32_t weight = aWeight, width = aWidth;
      if (value->format == 4) {
        for (int k = 0; k < value->axisCombinations.Count(); ++k) Take(value->axisCombinations.Items(k), weight, width);
      } else {
        Take(value->axisCombinations.Items(0), weight, width);
      }
      // With "Bold" and "Italic" on two axes the name grows from "" to " Bold", trimmed to "Bold",
      // and then to "Bold Italic". If the weight is an elidable "Regular", the same path gives
      // just "Italic".
      const std::string name = value->Elidable ? aName : aName + " " + value->ValueNames.DefaultName();
      Generate(aLevel + 1, TrimmedText(name), weight, width);
    }
  }
};

}  // namespace

void TFontContainer::GenerateInstancesFromAxisValues(TVarInstances& aVarInstances) {
  fVariationAxes.RebuildIds();
  // The braces fill the fields in their order of declaration, so the two must change together. The
  // PANOSE numbers are copied here, before the list is cleared, because aVarInstances may be the
  // font's own list.
  TInstanceGenerator generator{*this, aVarInstances, AxesInOrder(fVariationAxes), GetDefaultVarInstance().Panose, {}};
  // fvar counts its instances in 16 bits.
  double combinations = 1;
  // An axis without branches counts as one, since the walk passes through it once. Nine weights,
  // three widths and two italic values give 9 * 3 * 2 = 54. A double holds products that would
  // overflow an integer, and paths ending at one point are still counted separately.
  for (const TVariationAxis* axis : generator.Axes)
    combinations *= std::max<size_t>(1, generator.BranchesOf(axis).size());
  // Raised before Clear, so the instances already in the list survive the error.
  if (combinations > 65535)
    RaiseFontExceptionFmt("The axis values describe %s named instances; a font holds at most 65535.",
                          {ValueText(combinations)});
  aVarInstances.Clear();
  fVariationAxes.ZeroCoordinates(generator.Coordinates);
  // 400 and 5 are the normal weight and width classes. They stay in force for fonts whose values
  // set no weight or width.
  generator.Generate(0, std::string(), 400, 5);
  aVarInstances.SortByTags();
}

// ---------------------------------------------------------------- master names

void TFontContainer::NameUnnamedMasters() {
  fVariationAxes.RebuildIds();
  const std::vector<TVariationAxis*> axes = AxesInOrder(fVariationAxes);
  const TStatAxisValues& values = fStyleAttributes->StatAxisValues;
  for (int m = 0; m < fFontMasters->Count(); ++m) {
    TFontMaster& master = fFontMasters->Items(m);
    // Names already given are left as they are, which also makes a second call harmless to them.
    if (!master.Name().empty()) continue;
    std::string name;
    TVarInstance* instance = nullptr;
    // An instance at the same position has the best claim to name the master. Without one, the
    // name is put together axis by axis from the STAT values.
    if (fVarInstances->FindByCoordinates(master.Coordinates(), instance)) {
      name = instance->StyleName.DefaultName();
    } else {
      bool allElided = true;
      for (const TVariationAxis* axis : axes) {
        if (!axis->axisUsed) {
          // An unused axis has no coordinate in the master, so its value at 0 is asked for; it
          // adds a word unless it is elidable.
          const TStatAxisValue* best = values.GetBestValue(axis, 0);
          if (best && !best->Elidable) {
            name += " " + best->ValueNames.DefaultName();
            allElided = false;
          }
          continue;
        }
        if (!master.Coordinates().ValidIndex(axis->LocationIndex())) continue;
        // Masters store design units but the STAT values are in user units, so the coordinate is
        // converted before the look-up.
        const double user = axis->DesignSpaceToUser(master.Coordinates().Get(axis->LocationIndex()));
        const TStatAxisValue* best = values.GetBestValue(axis, user);
        // The best value may still be too far off, so its range is tested as well. If it doesn't
        // cover the position, the registered name or a text such as "wght=450" is used instead.
        if (best && best->InRange(user)) {
          if (!best->Elidable) {
            name += " " + best->ValueNames.DefaultName();
            allElided = false;
          }
        } else {
          const std::string word = DefaultAxisValueName(*axis, user);
          name += " " + word;
          // An empty word, such as that of weight 400, leaves allElided set, because the axis has
          // added nothing to the name.
          if (!word.empty()) allElided = false;
        }
      }
      // No word was found. A font that is not variable takes the name of its default instance. A
      // variable one takes the elided fallback name if the parts were elided, or else a display
      // name made from the coordinates, as when a value that should show has an empty name.
      if (TrimmedText(name).empty()) {
        if (!IsVariable())
          name = GetDefaultVarInstance().StyleName.DefaultName();
        else if (allElided)
          name = fStyleAttributes->ElidedFallbackNames.DefaultName();
        else
          name = fVariationAxes.DisplayName(master.Coordinates());
      }
    }
    master.SetName(TrimmedText(name));
  }
}

void TFontContainer::ProcessFontMasters() {
  // Naming comes first because it can give two masters the same name, which ForceUniqueNames must
  // then see.
  NameUnnamedMasters();
  fFontMasters->ForceUniqueNames();
  fFontMasters->ForceColors();
}

}  // namespace vc
