#pragma once

#include <string>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace tessvane::flow::events {

// A shared data asset holding one value. Producers and consumers of the value share
// the asset instead of knowing each other. Value starts as InitialValue each time the
// asset is loaded; nothing is written back to InitialValue.
template <class T>
class AbstractVariable {
  public:
    AbstractVariable() = default;
    explicit AbstractVariable(T initial, std::string variableName = {})
        : Value(initial), name(std::move(variableName)), InitialValue(std::move(initial)) {}
    virtual ~AbstractVariable() = default;

    T Value{};

    // What loading the asset does.
    void OnAfterDeserialize() { Value = InitialValue; }
    const T& initialValue() const { return InitialValue; }
    void SetInitialValue(T v) {
        InitialValue = std::move(v);
        OnAfterDeserialize();
    }
    const std::string& Name() const { return name; }

  private:
    std::string name;
    T InitialValue{};
};

class FloatVariable : public AbstractVariable<float> {
    using AbstractVariable::AbstractVariable;
};

class IntegerVariable : public AbstractVariable<int> {
    using AbstractVariable::AbstractVariable;
};

// A scene object's transform; reads as none once that object is gone.
class TransformVariable : public AbstractVariable<engine::Ref<engine::Transform>> {
    using AbstractVariable::AbstractVariable;
};

}  // namespace tessvane::flow::events
