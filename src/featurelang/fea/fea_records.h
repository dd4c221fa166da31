#pragma once
// Named definitions a feature file keeps for the whole parse: anchors and
// value records defined once and used by name, and condition sets of
// feature variations. Look-ups by name are exact (case-sensitive) and find
// the first definition of a name.

#include <memory>
#include <string>
#include <vector>

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_featureset_objects.h"
#include "layout/otlf_gposvalues.h"

namespace vc {

class TVariationAxis;

// A list of owned definitions in order of definition.
template <class T>
class TFEADefinitionList {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  T& operator[](int aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  T* ByName(const std::string& aName) const {
    for (const auto& item : fItems)
      if (item->Name() == aName) return item.get();
    return nullptr;
  }

protected:
  T* Append(std::unique_ptr<T> aItem) {
    fItems.push_back(std::move(aItem));
    return fItems.back().get();
  }

private:
  std::vector<std::unique_ptr<T>> fItems;
};

class TAnchorDef : public TObjectExData {
public:
  TAnchorDef(const std::string& aName, std::unique_ptr<TVarAnchorLayers> aAnchorsLayers)
      : fAnchorsLayers(std::move(aAnchorsLayers)) {
    SetName(aName);
  }
  // The anchor's positions per master.
  TVarAnchorLayers& AnchorsLayers() const { return *fAnchorsLayers; }
  // A redefinition: the new layers take the old ones' place.
  void ReplaceLayers(std::unique_ptr<TVarAnchorLayers> aLayers) { fAnchorsLayers = std::move(aLayers); }

private:
  std::unique_ptr<TVarAnchorLayers> fAnchorsLayers;
};

class TAnchorDefs : public TFEADefinitionList<TAnchorDef> {
public:
  // A new definition, appended (no duplicate check here).
  TAnchorDef* AddAnchor(const std::string& aName, std::unique_ptr<TVarAnchorLayers> aAnchorsLayers) {
    return Append(std::make_unique<TAnchorDef>(aName, std::move(aAnchorsLayers)));
  }
};

class TValueRecordDef : public TObjectExData {
public:
  TValueRecordDef(const std::string& aName, std::unique_ptr<TGPOSValueLayers> aValueLayers)
      : fValueLayers(std::move(aValueLayers)) {
    SetName(aName);
  }
  // The value record per master.
  TGPOSValueLayers& ValueLayers() const { return *fValueLayers; }
  void ReplaceLayers(std::unique_ptr<TGPOSValueLayers> aLayers) { fValueLayers = std::move(aLayers); }

private:
  std::unique_ptr<TGPOSValueLayers> fValueLayers;
};

class TValueRecordDefs : public TFEADefinitionList<TValueRecordDef> {
public:
  // A new definition, appended (no duplicate check here).
  TValueRecordDef* AddValueRecord(const std::string& aName, std::unique_ptr<TGPOSValueLayers> aValueLayers) {
    return Append(std::make_unique<TValueRecordDef>(aName, std::move(aValueLayers)));
  }
};

// One axis range of a condition set, in user coordinates.
struct TCondition {
  TVariationAxis* Axis = nullptr;
  double Min = 0;
  double Max = 0;
};

class TConditionSet : public TObjectExData {
public:
  explicit TConditionSet(const std::string& aName) { SetName(aName); }
  std::vector<TCondition>& Conditions() { return fConditions; }
  const std::vector<TCondition>& Conditions() const { return fConditions; }
  // Conditions written for an axis the font lacks, which were dropped.
  int DroppedCount() const { return fDroppedCount; }
  void CountDropped() { ++fDroppedCount; }

private:
  std::vector<TCondition> fConditions;
  int fDroppedCount = 0;
};

class TConditionSets : public TFEADefinitionList<TConditionSet> {
public:
  TConditionSet* Add(const std::string& aName) { return Append(std::make_unique<TConditionSet>(aName)); }
  TConditionSet* FindByName(const std::string& aName) const { return ByName(aName); }
};

}  // namespace vc
