// Instances and localized names of a `.glyphs` source: the named instances
// with their coordinates, classes and names, and the font's "properties"
// list of localized names.

#include "fontdata/font_data_types.h"
#include "fontdata/fontglobalmetrics.h"
#include "fontdata/name_data_types.h"
#include "runtime/utils_numbers.h"
#include "model/fontcontainer.h"
#include "sources/glyphs/glyphs_compiler.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

// The ten bytes go over one by one in the same order, so index 0 stays the first PANOSE digit.
TPanose PanoseOf(const std::array<uint8_t, 10>& aBytes) {
  return TPanose{aBytes[0], aBytes[1], aBytes[2], aBytes[3], aBytes[4],
                 aBytes[5], aBytes[6], aBytes[7], aBytes[8], aBytes[9]};
}

}  // namespace

// Handles both shapes of a property: with a "values" list each entry carries its own language,
// without one the item is read as a single "value". An item that has neither leaves aList as it
// was.
void TGlyphsParser::ReadLocalizedValues(const TGlyphsItem& aItem, TSingleNameList& aList) {
  TGlyphsItem* values = nullptr;
  if (!aItem.Children().Find("values", values)) {
    ReadLocalizedValue(aItem, aList);
    return;
  }
  // The names found replace the earlier ones rather than merging with them.
  aList.Clear();
  for (const TGlyphsItem* entry : values->Children()) {
    const std::string language = entry->Children().ValueAsText("language");
    const std::string value = entry->Children().ValueAsText("value");
    // "dflt" is not a language but marks the default name, so it is caught before the language
    // lookup.
    if (language == "dflt") {
      aList.SetDefaultName(value);
    } else {
      const int id = GlyphsLanguageOfName(language);
      // A language without a positive id is passed over, and the entries after it are still read.
      if (id > 0) aList.ForceName(id, value);
    }
  }
}

// Clears the list only once "value" is found, so a property without it can't wipe a name set
// earlier. Afterwards the default name is the sole entry.
void TGlyphsParser::ReadLocalizedValue(const TGlyphsItem& aItem, TSingleNameList& aList) {
  TGlyphsItem* value = nullptr;
  if (!aItem.Children().Find("value", value)) return;
  aList.Clear();
  aList.SetDefaultName(value->ValueString());
}

void TGlyphsParser::ReadProperties(const TGlyphsItem& aItem) {
  TGlobalMetrics& metrics = fFontContainer->GlobalMetrics();
  // Each row ties a property key to the list it fills; Localized picks the reader. A new name
  // property needs only a new row here.
  const struct {
    const char* Key;
    TSingleNameList* List;
    bool Localized;
  } names[] = {
      {"familyNames", &metrics.fFontName, true},        {"copyrights", &metrics.fNameCopyright, true},
      {"designers", &metrics.fNameDesigner, true},      {"designerURL", &metrics.fNameDesignerURL, false},
      {"manufacturers", &metrics.fNameVendor, true},    {"manufacturerURL", &metrics.fNameVendorURL, false},
      {"licenses", &metrics.fNameLicense, true},        {"licenseURL", &metrics.fNameLicenseURL, false},
      {"trademarks", &metrics.fNameTrademark, true},    {"descriptions", &metrics.fNameDescription, true},
      {"sampleTexts", &metrics.fNameSample, true},
  };
  for (const TGlyphsItem* element : aItem.Children()) {
    const std::string key = element->Children().ValueAsText("key");
    // The vendor ID is a tag rather than a name list, so it is handled ahead of the table.
    if (key == "vendorID") {
      metrics.fVendID = TTag(element->Children().ValueAsTag("value"));
      continue;
    }
    for (const auto& name : names) {
      if (key != name.Key) continue;
      if (name.Localized) ReadLocalizedValues(*element, *name.List);
      else ReadLocalizedValue(*element, *name.List);
      break;
    }
  }
}

// ReadInstance walks the font's axes and compares family names with the font's own, so the axes
// and the font's family name have to be in place before this runs.
void TGlyphsParser::ReadInstances(const TGlyphsItem& aItem) {
  for (const TGlyphsItem* element : aItem.Children()) ReadInstance(*element);
}

// The exported font takes its family and style names from the instance on
// the default master. A source without one (a single-master file often
// lists no instance) would export without them, so that master gets an
// instance named after it.
void TGlyphsParser::AddDefaultInstance() {
  TFontContainer& font = *fFontContainer;
  TFontMaster* master = font.FontMasters().DefaultMaster();
  TVarInstance* instance = nullptr;
  // The search sees only instances already in the list, so the source's instances must be read
  // first. With no default master, or an instance already at its coordinates, nothing is added.
  if (!master || font.VarInstances().FindByCoordinates(master->Coordinates(), instance)) return;
  instance = font.VarInstances().ForceInstance(master->Coordinates());
  const std::string name = Trim(master->GetName());
  // A master name that is empty or only blanks becomes "Regular", so the style name is not left
  // empty.
  instance->StyleName.SetDefaultName(name.empty() ? "Regular" : name);
}

void TGlyphsParser::ReadInstance(const TGlyphsItem& aItem) {
  const TGlyphsItems& keys = aItem.Children();
  TGlyphsItem* item = nullptr;
  // The check comes before AddInstance, so a variable setting leaves no entry in the list.
  if (keys.Find("type", item) && item->Value() == "variable") return;
  TFontContainer& font = *fFontContainer;
  TVarInstance& instance = *font.VarInstances().AddInstance();
  // The parser's font-wide PANOSE is the starting value; a "panose" custom parameter below may
  // replace it.
  instance.Panose = PanoseOf(fPanose);
  // An instance is included unless "exports" is present and false.
  instance.Include = !keys.Find("exports", item) || item->ValueAsBoolean();

  const TVariationAxes& axes = font.VariationAxes();
  if (fFormatVersion == 2) {
    static constexpr const char* kLocationKeys[] = {"interpolationWeight", "interpolationWidth",
                                                    "interpolationCustom", "interpolationCustom1",
                                                    "interpolationCustom2", "interpolationCustom3"};
    instance.Coordinates.Clear();
    // Coordinates are positional, so exactly one value is added per axis, in axis order, even when
    // the source gives none.
    for (int i = 0; i < axes.Used(); ++i) {
      const int location = axes[i].LocationIndex();
      // Location indexes 0 and 1, weight and width, default to 100 and the custom ones to 0. An
      // axis at index 2 without "interpolationCustom" gets 0, while one at index 0 with
      // "interpolationWeight" 120 gets 120.
      double value = location <= 1 ? 100 : 0;
      if (location >= 0 && location < 6 && keys.Find(kLocationKeys[location], item)) value = item->ValueAsFloat();
      instance.Coordinates.Add(static_cast<float>(value));
    }
  } else {
    keys.ValueAsCoordinates("axesValues", axes, instance.Coordinates);
  }

  // Has to be set before the properties are read, because a folded family name is put in front of
  // it.
  instance.StyleName.SetDefaultName(keys.ValueAsText("name"));
  if (keys.Find("customParameters", item)) {
    TGlyphsItem* value = nullptr;
    int32_t number = 0;
    // A value that is not an integer leaves the weight class untouched.
    if (FindCustomParameter(*item, "weightClass", value) && value->TryValueAsInteger(number))
      instance.WeightClass = number;
    if (FindCustomParameter(*item, "panose", value)) instance.Panose = PanoseOf(value->AsPanose());
    if (FindCustomParameter(*item, "familyName", value))
      instance.NameTypographicFamily.SetDefaultName(value->ValueString());
  }

  if (keys.Find("properties", item)) {
    // These properties are stored as one default name each; "familyNames" is handled apart because
    // it may also change the style name.
    const struct {
      const char* Key;
      TSingleNameList* List;
    } singles[] = {
        {"postscriptFullName", &instance.NamePostScript},
        {"postscriptFontName", &instance.NamePostScriptCIDFindfontName},
        {"WWSFamilyName", &instance.NameWWSFamily},
        {"WWSSubfamilyName", &instance.NameWWSSubfamily},
        {"versionString", &instance.NameVersion},
    };
    for (const TGlyphsItem* property : item->Children()) {
      const std::string key = property->Children().ValueAsText("key");
      if (key == "familyNames") {
        TSingleNameList& family = instance.NameTypographicFamily;
        ReadLocalizedValues(*property, family);
        // A family of the font's name and a width or other word folds
        // that word into the style name.
        const std::string fontFamily = font.GlobalMetrics().fFontName.DefaultName();
        // Folding needs a family list that holds nothing but a default name, since names in other
        // languages would be lost by the Clear below. The rfind from position 0 is a prefix test.
        if (family.Count() == 1 && family.ContainsDefault() && family.DefaultName().rfind(fontFamily, 0) == 0) {
          // With font family "Demo Sans", instance family "Demo Sans Condensed" and style "Bold",
          // the rest is "Condensed", the style becomes "Condensed Bold" and the instance family is
          // emptied. If both families are equal the rest is empty and nothing changes.
          const std::string rest = Trim(family.DefaultName().substr(fontFamily.size()));
          if (!rest.empty()) {
            instance.StyleName.SetDefaultName(rest + " " + instance.StyleName.DefaultName());
            family.Clear();
          }
        }
        continue;
      }
      for (const auto& single : singles)
        if (key == single.Key) {
          ReadLocalizedValue(*property, *single.List);
          break;
        }
    }
  }

  // Read after the custom parameters, so this key overrides a "weightClass" given there. It may
  // hold a number or a weight name.
  if (keys.Find("weightClass", item)) {
    int32_t number = 0;
    instance.WeightClass = item->TryValueAsInteger(number) ? number : WeightNameToClass(item->ValueString());
  }
  // A number is taken as the class itself; a name is first turned into a width percentage and then
  // into a class.
  if (keys.Find("widthClass", item)) {
    int32_t number = 0;
    instance.WidthClass = item->TryValueAsInteger(number)
                              ? number
                              : WidthPercentToWidthClass(WidthNameToPercent(item->ValueString()));
  }
}

}  // namespace vc
