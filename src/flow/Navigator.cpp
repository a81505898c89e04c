/*
 * Keeps a stack of screens and passes control between them. SetStates files the screens by name
 * and pushes the first; after that a push, switch or pop calls Exit on the old screen, then Enter
 * on the new one, and changes the stack last. During those two calls topState therefore still
 * gives the old screen. Update drives only the top screen. The current navigator is kept per
 * engine, which lets screens reach it through instance().
 */
#include "src/flow/Navigator.h"

#include "engine/core/Log.h"
#include "src/flow/Initiate.h"

namespace tessvane::flow {

namespace {
struct CurrentNavigator {
    engine::Ref<Navigator> navigator;
};
}  // namespace

engine::Ref<Navigator>& Navigator::Current() {
    return engine::Engine::CurrentServices().Get<CurrentNavigator>().navigator;
}

Navigator* Navigator::instance() {
    return Current().get();
}

State* Navigator::topState() const {
    return statesStack.empty() ? nullptr : statesStack.back().get();
}

void Navigator::OnEnable() {
    // The navigator enabled last becomes the current one.
    Current() = this;
    std::vector<State*> current;
    for (auto& s : States) {
        // Empty references are dropped here because SetStates uses its pointers unchecked.
        if (s)
            current.push_back(s.get());
    }
    SetStates(current);
}

void Navigator::OnDestroy() {
    // A newer navigator may have taken over already, and its registration must survive this one's
    // end.
    if (Current().get() == this)
        Current().Reset();
}

void Navigator::SetStates(const std::vector<State*>& newStates) {
    // Everything is switched off first; a screen turns itself on in its own Enter.
    for (State* s : newStates)
        s->gameObject().SetActive(false);
    States.assign(newStates.begin(), newStates.end());
    statesDictionary.clear();
    if (newStates.empty())
        return;
    for (State* s : newStates) {
        s->manager = this;
        const std::string key = ToString(s->GetName());
        if (statesDictionary.count(key)) {
            // Two screens under one name is a broken scene; refuse before entering anything.
            engine::Log::Error("An item with the same key has already been added. Key: " + key);
            return;
        }
        statesDictionary[key] = s;
    }
    statesStack.clear();
    // The order of the list decides the opening screen.
    PushState(newStates.front()->GetName());
}

State* Navigator::FindState(GameState stateName) const {
    auto it = statesDictionary.find(ToString(stateName));
    if (it == statesDictionary.end())
        return nullptr;
    return it->second.get();
}

void Navigator::PushState(GameState name) {
    State* found = FindState(name);
    if (!found) {
        engine::Log::Error(std::string("Can't find the state named ") + ToString(name));
        return;
    }
    if (statesStack.empty()) {
        found->Enter(nullptr);
    } else {
        State* previous = topState();
        if (previous)
            previous->Exit(found);
        found->Enter(previous);
    }
    // The previous screen has left but stays underneath, so PopState can enter it again.
    statesStack.emplace_back(found);
}

void Navigator::SwitchState(GameState newState) {
    State* found = FindState(newState);
    if (!found) {
        engine::Log::Error(std::string("Can't find the state named ") + ToString(newState));
        return;
    }
    // Nothing to replace yet: behave as a push.
    if (statesStack.empty()) {
        PushState(newState);
        return;
    }
    State* current = topState();
    if (current)
        current->Exit(found);
    found->Enter(current);
    // Replaces the top and keeps the depth: a stack of menu alone becomes game alone, with no menu
    // left to pop back to.
    statesStack.pop_back();
    statesStack.emplace_back(found);
}

void Navigator::PopState() {
    // The last screen can never be popped, which also guarantees that the index size - 2 below is
    // valid: with two screens it is 0.
    if (statesStack.size() <= 1) {
        engine::Log::Error("Can't pop states, only one in stack.");
        return;
    }
    State* top = topState();
    State* below = statesStack[statesStack.size() - 2].get();
    if (top)
        top->Exit(below);
    if (below)
        below->Enter(top);
    statesStack.pop_back();
}

void Navigator::Update() {
    if (statesStack.empty())
        return;
    State* top = topState();
    // The stack has an entry but its reference is empty, so there is no screen left to update.
    if (!top) {
        engine::Log::Error("statesStack with idx " + std::to_string(statesStack.size() - 1));
        // One recovery fade is enough: a fade per frame would reload "Main" again and again.
        if (!recovering) {
            recovering = true;
            Initiate::Fade("Main", engine::Color(0, 0, 0, 1), 6.0f);
        }
        return;
    }
    top->Update();
}

}  // namespace tessvane::flow
