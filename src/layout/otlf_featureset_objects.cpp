/*
 * Implements run-time class checks, copying and project-stream text for layout model items. Assign
 * and AssignByRef validate the source, then hand over to virtual DoAssign and DoAssignByRef, so a
 * derived class extends the copy without repeating the checks. The base versions copy only name
 * and comment; ids, state and reference counts stay with the target.
 */
#include "layout/otlf_featureset_objects.h"

#include <cxxabi.h>

#include <typeinfo>

#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// True when aClass is aBase or derives from it (the run-time form of
// "is this class or a descendant").
bool ClassInheritsFrom(const std::type_info& aClass, const std::type_info& aBase) {
  if (aClass == aBase) return true;
  // The C++ ABI describes a class with a single public non-virtual base by this type; other
  // inheritance uses the __vmi_ form below, whose bases are searched depth first.
  if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&aClass))
    return ClassInheritsFrom(*single->__base_type, aBase);
  if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&aClass)) {
    for (unsigned i = 0; i < multiple->__base_count; ++i)
      if (ClassInheritsFrom(*multiple->__base_info[i].__base_type, aBase)) return true;
  }
  // A class without bases matches neither cast and ends the recursion here.
  return false;
}

// A signed 32-bit count of UTF-16 code units and the code units. A count of
// 0 or less reads nothing and keeps aText.
void ReadCountedText(TStream& aStream, std::string& aText) {
  const int32_t count = ReadStreamInteger(aStream);
  if (count <= 0) return;
  // Checked before allocating, so a corrupt count cannot request a huge buffer; widening to 64
  // bits keeps the doubling from overflowing.
  aStream.CheckRemaining(int64_t(count) * 2);
  std::u16string units(static_cast<size_t>(count), u'\0');
  aStream.ReadBuffer(units.data(), int64_t(count) * 2);
  aText = Utf16ToUtf8(units);
}

}  // namespace

void TObjectExData::ForceValidName() { fName = ValidPostScriptName(fName); }

void TAbstractFeatureSetObject::Assign(const TAbstractFeatureSetObject* aObject) {
  if (!aObject) RaiseError("Cannot assign \"nil\" to \"%s\"", {GetClassName()});
  DoAssign(*aObject);
}

void TAbstractFeatureSetObject::AssignByRef(const TAbstractFeatureSetObject* aObject) {
  if (!aObject) RaiseError("Cannot assign \"nil\" to \"%s\"", {GetClassName()});
  if (!ClassInheritsFrom(typeid(*aObject), typeid(*this)))
    RaiseError("Cannot assign \"%s\" to \"%s\"", {aObject->GetClassName(), GetClassName()});
  if (aObject->FeatureSet() != FeatureSet())
    RaiseError("Cannot assign \"%s\" by reference to \"%s\" because they are not part of the same featureset!",
               {aObject->GetClassName(), GetClassName()});
  DoAssignByRef(*aObject);
}

void TAbstractFeatureSetObject::LoadFromProjectStreamVL13(TStream& aStream, uint32_t) {
  Clear();
  // Reading into copies leaves both members untouched if either read throws. A name count of 3
  // consumes 6 bytes; a following comment count of 0 keeps the old comment.
  std::string name = fName;
  std::string comment = Comment();
  ReadCountedText(aStream, name);
  ReadCountedText(aStream, comment);
  fName = std::move(name);
  StoreComment(std::move(comment));
}

void TAbstractFeatureSetObject::SaveToProjectStreamVL14(TStream& aStream) const {
  WriteStreamString(aStream, fName);
  WriteStreamString(aStream, Comment());
}

void TAbstractFeatureSetObject::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  Clear();
  fName = aSource.fName;
  StoreComment(aSource.Comment());
}

void TAbstractFeatureSetObject::DoAssign(const TAbstractFeatureSetObject& aSource) {
  fName = aSource.fName;
  StoreComment(aSource.Comment());
}

void TAbstractFeatureSetObject::DoAssignByRef(const TAbstractFeatureSetObject& aSource) {
  fName = aSource.fName;
  StoreComment(aSource.Comment());
}

}  // namespace vc
