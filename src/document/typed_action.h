#pragma once
// The action of a type as its class, for the document's commands that set
// the class's own fields before running it. The factory builds the class
// the type table names, so a mismatch means a replaced factory.

#include <memory>
#include <string>

#include "document/font_actions.h"
#include "document/true_type_font_manager.h"

namespace vc {

template <class TAction>
std::unique_ptr<TAction> CreateTypedAction(TTrueTypeFontManager& aDoc, TActionType aType, TSelectionTarget aTarget) {
  std::unique_ptr<TActionBase> action = aDoc.CreateAction(aType, aTarget);
  if (!dynamic_cast<TAction*>(action.get()))
    throw FontException("The action of type " + std::string(ActionTypeInfo(aType).Member) + " is not a " +
                        ActionTypeInfo(aType).ClassName);
  return std::unique_ptr<TAction>(static_cast<TAction*>(action.release()));
}

}  // namespace vc
