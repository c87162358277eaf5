/*
 * Drives a scene's objects from creation to freeing. Components enter through componentAdded,
 * which gives them list slots; activation runs their created and enabled hooks and queues start,
 * and runStarts makes them runnable for the per-frame walks. Destroy requests only queue handles,
 * and destroyPending later runs the hooks, frees the targets and closes the gaps in the lists.
 * Hooks may change the scene while it is being iterated, hence the handles, index loops, swapped
 * lists and null slots. The rest finds objects, copies trees and delivers messages.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cr {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

// Runs no hooks: unload is what lets components see their end. The flag is set on the whole scene
// before the members start freeing objects.
Scene::~Scene() {
    for (auto& object : objects_) {
        object->destroyed_ = true;
    }
}

// Reached from guarded, which stops the exception there, so one failing hook costs a log line and
// the other components still get their turn.
void Scene::reportHookFailure(Behaviour& component, const char* hook, const char* what) {
    engine_->log().error(name_ + ": " + component.gameObject().path() + ": " +
                         component.typeName() + " failed in " + hook + ": " + what);
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& created = *object;
    // The slot the object is about to take; destroyNow uses it to remove the object without a
    // search. The returned reference survives growth of objects_, because the vector moves only
    // the owning pointers.
    created.storageIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent != nullptr) {
        created.parent_ = parent;
        parent->children_.push_back(&created);
        created.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&created);
    }
    return created;
}

// runnable_ is a cached answer and the only state the walks check, so it has to be recomputed
// whenever the object's active state changes.
void Scene::objectActiveChanged(GameObject& object) {
    for (auto& c : object.components_) {
        refreshRunnable(*c);
    }
}

void Scene::attachRoot(GameObject& object) {
    roots_.push_back(&object);
}
void Scene::detachRoot(GameObject& object) {
    // With roots A, B, C, detaching A and then B only raises rootsGone_ to 2, and C is then the
    // front. Detaching C before A takes the search below instead.
    if (rootsGone_ < roots_.size() && roots_[rootsGone_] == &object) {
        ++rootsGone_;
        return;
    }
    // A root is listed once, so stop at the first match.
    const std::vector<GameObject*>& live = roots();
    // The reference is to roots_ itself, already rid of its gone prefix, so an iterator found
    // through it can be used to erase from roots_.
    if (auto it = std::find(live.begin(), live.end(), &object); it != live.end()) {
        roots_.erase(it);
    }
}

// Const because roots() calls it while reading. Entries in the prefix may point at freed objects,
// so they must be dropped before a reader sees the list.
void Scene::dropGoneRoots() const {
    roots_.erase(roots_.begin(), roots_.begin() + static_cast<std::ptrdiff_t>(rootsGone_));
    rootsGone_ = 0;
}

// ---- lifecycle ----------------------------------------------------------------------------

void Scene::componentAdded(Behaviour& component) {
    // The component remembers its slot here and in each walk it joins, so endComponent can clear
    // them without searching.
    component.listIndex_ = behaviours_.size();
    behaviours_.push_back(&component);
    for (std::size_t h = 0; h < kWalkedHooks; ++h) {
        if (component.info_->overrides(static_cast<Hook>(h))) {
            component.walkIndex_[h] = walks_[h].size();
            walks_[h].push_back(&component);
        }
    }
    // Counts cover all hooks, while the walks above exist just for the first kWalkedHooks.
    // endComponent takes the same amounts off again.
    for (std::size_t h = 0; h < hookCounts_.size(); ++h) {
        hookCounts_[h] += component.info_->overrides(static_cast<Hook>(h)) ? 1 : 0;
    }
    // In a scene that is not live yet, no hook runs here; activate reaches the component later.
    if (live_ && component.object_->activeInHierarchy_) {
        componentActivated(component);
    }
}

void Scene::componentActivated(Behaviour& component) {
    if (component.destroyed_) {
        return;
    }
    if (!component.created_) {
        // Set before the hook runs, so a created hook that throws is not tried again on the next
        // activation.
        component.created_ = true;
        guarded(component, "created", [&] { component.onCreate(); });
    }
    // Asked after the created hook, which may have disabled the component or switched off its
    // object.
    if (isActiveAndEnabled(component)) {
        guarded(component, "enabled", [&] { component.onEnable(); });
        queueStart(component);
    }
}

// For a component whose object goes inactive. Its sequences stop even if it was already disabled,
// whereas componentEnabledChanged does not stop them.
void Scene::componentDeactivated(Behaviour& component) {
    if (component.destroyed_ || !component.created_) {
        return;
    }
    if (component.enabled_) {
        guarded(component, "disabled", [&] { component.onDisable(); });
    }
    engine_->scheduler().stopSequences(component);
}

void Scene::componentEnabledChanged(Behaviour& component) {
    // Comes before the early return, so the cached flag is right even when no hook is due. Under
    // an inactive object neither hook runs; componentActivated looks at enabled_ when the object
    // comes back.
    refreshRunnable(component);
    if (!live_ || !component.object_->activeInHierarchy_ || !component.created_) {
        return;
    }
    if (component.enabled_) {
        guarded(component, "enabled", [&] { component.onEnable(); });
        queueStart(component);
    } else {
        guarded(component, "disabled", [&] { component.onDisable(); });
    }
}

void Scene::queueStart(Behaviour& component) {
    // A component switched off and on again before its start is still queued once. The queue holds
    // handles, since the component may be destroyed while it waits.
    if (!component.started_ && !component.startQueued_) {
        component.startQueued_ = true;
        pendingStarts_.emplace_back(&component);
    }
}

void Scene::activate() {
    // Set first, so components that hooks add from here on are activated by componentAdded.
    live_ = true;
    // Hierarchy order, parents before children, as a scene file lists them.
    std::vector<GameObject*> order;
    // Pushed in reverse because the stack pops from the back. With roots A, B and children C, D
    // under A, the order comes out as A, C, D, B.
    std::vector<GameObject*> stack(roots().rbegin(), roots().rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
    for (GameObject* o : order) {
        Handle<GameObject> alive(o);
        // Components that hooks add to this object during the loop were activated by
        // componentAdded; the count keeps them from being enabled twice.
        std::size_t count = o->components_.size();
        for (std::size_t i = 0; i < count && alive && o->activeInHierarchy_; ++i) {
            componentActivated(*o->components_[i]);
        }
    }
}

void Scene::runStarts() {
    // Starts queued by these starts run at the next call.
    std::vector<Handle<Behaviour>> pending;
    pending.swap(pendingStarts_);
    for (auto& handle : pending) {
        Behaviour* b = handle.get();
        if (b == nullptr || b->started_) {
            continue;
        }
        // Cleared before the check, so a component that is switched off now loses its place but
        // can be queued again when it is next enabled.
        b->startQueued_ = false;
        if (isActiveAndEnabled(*b)) {
            // Set before the hook, so a start that throws is not repeated, and the component still
            // becomes runnable.
            b->started_ = true;
            refreshRunnable(*b);
            guarded(*b, "start", [&] { b->start(); });
        }
    }
}

template <class Call>
void Scene::walk(Hook hook, Call call, const char* hookName) {
    // Components added during the walk sit past `count` and wait for the next frame;
    // destroyed ones leave a null slot that is swept at the end of the frame.
    const std::vector<Behaviour*>& list = walks_[static_cast<std::size_t>(hook)];
    // Goes by index, not iterator, because a hook that adds a component may make the vector
    // reallocate.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        // runnable_ includes started_, so a component still waiting for its start is passed over.
        if (b != nullptr && b->runnable_) {
            guarded(*b, hookName, [&] { call(*b); });
        }
    }
}

void Scene::runFixedUpdates() {
    walk(
        Hook::FixedUpdate, [](Behaviour& b) { b.fixedUpdate(); }, "physics step");
}
void Scene::runUpdates() {
    walk(
        Hook::Update, [](Behaviour& b) { b.update(); }, "frame update");
}
void Scene::runLateUpdates() {
    walk(
        Hook::LateUpdate, [](Behaviour& b) { b.lateUpdate(); }, "after-frame update");
}
void Scene::runGui() {
    walk(
        Hook::Gui, [](Behaviour& b) { b.onGui(); }, "GUI pass");
}
void Scene::runApplicationQuit() {
    // Goes through the full list and asks only for created_, so disabled components and those on
    // inactive objects are told as well.
    for (std::size_t i = 0, count = behaviours_.size(); i < count; ++i) {
        if (Behaviour* b = behaviours_[i]; b != nullptr && b->created_) {
            guarded(*b, "application quit", [&] { b->onApplicationQuit(); });
        }
    }
}

// ---- destruction --------------------------------------------------------------------------

void Scene::destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0) {
        Handle<GameObject> handle(&object);
        // At game time 12 a delay of 3 is set for 15, and the call then comes back without a delay
        // to join the normal queue. The handle also guards the captured scene: the scene owns the
        // object, so once it is gone the handle reads none.
        engine_->scheduler().actionAt(
            [this, handle] {
                if (GameObject* o = handle.get()) {
                    destroy(*o);
                }
            },
            engine_->time().gameTime() + delaySeconds);
        return;
    }
    if (!object.destroyQueued_ && !object.destroyed_) {
        // The flag keeps a second request in the same frame from queuing the object twice.
        object.destroyQueued_ = true;
        pendingObjectDestroys_.emplace_back(&object);
    }
}

void Scene::destroy(Behaviour& component, float delaySeconds) {
    if (delaySeconds > 0) {
        Handle<Behaviour> handle(&component);
        engine_->scheduler().actionAt(
            [this, handle] {
                if (Behaviour* b = handle.get()) {
                    destroy(*b);
                }
            },
            engine_->time().gameTime() + delaySeconds);
        return;
    }
    if (!component.destroyQueued_ && !component.destroyed_) {
        component.destroyQueued_ = true;
        pendingComponentDestroys_.emplace_back(&component);
    }
}

void Scene::destroyPending() {
    // Hooks run here may ask for more destruction; it happens in this same pass.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        std::vector<Handle<Behaviour>> components;
        // Swapped out so that hooks add their requests to an empty list, which the outer loop
        // picks up. Components go first; one that an earlier step already destroyed reads as none
        // and is skipped.
        components.swap(pendingComponentDestroys_);
        for (auto& handle : components) {
            if (Behaviour* b = handle.get()) {
                destroyComponentNow(*b);
            }
        }
        std::vector<Handle<GameObject>> objects;
        objects.swap(pendingObjectDestroys_);
        for (auto& handle : objects) {
            if (GameObject* o = handle.get()) {
                destroyNow(*o);
            }
        }
    }
    // Must come last: sweeping renumbers the slots, and endComponent relies on the stored indices
    // during the pass.
    sweepBehaviours();
}

void Scene::endComponent(Behaviour& component) {
    // The hook runs while the component's handles still work. A component that was never created
    // gets no destroyed hook.
    if (component.created_) {
        guarded(component, "destroyed", [&] { component.onDestroy(); });
    }
    component.destroyed_ = true;
    component.runnable_ = false;
    component.lifetime_.end();
    engine_->scheduler().stopSequences(component);
    engine_->scheduler().cancelCalls(component);
    // Nulled instead of erased, so the other components' stored indices and any running walk stay
    // valid. The component is not freed here; that is left to the caller.
    behaviours_[component.listIndex_] = nullptr;
    for (std::size_t h = 0; h < kWalkedHooks; ++h) {
        if (component.info_->overrides(static_cast<Hook>(h))) {
            walks_[h][component.walkIndex_[h]] = nullptr;
        }
    }
    for (std::size_t h = 0; h < hookCounts_.size(); ++h) {
        hookCounts_[h] -= component.info_->overrides(static_cast<Hook>(h)) ? 1 : 0;
    }
    behavioursDirty_ = true;
}

void Scene::destroyComponentNow(Behaviour& component) {
    GameObject& owner = *component.object_;
    // Gives the disabled hook before the destroyed one. Under an inactive object there is nothing
    // to switch off.
    if (live_ && owner.activeInHierarchy_) {
        componentDeactivated(component);
    }
    endComponent(component);
    auto& list = owner.components_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        // Frees the component, so the reference passed in is dead from here on.
        list.erase(it);
    }
}

void Scene::destroyNow(GameObject& object) {
    if (live_ && object.activeInHierarchy_) {
        // Disabled hooks first, for the whole subtree, as when it is switched off.
        object.activeSelf_ = false;
        object.refreshActiveInHierarchy(false);
    }
    // A copy, since each child detaches itself from this object while it is destroyed. Children go
    // first, so their destroyed hooks run before the parent's.
    std::vector<GameObject*> children = object.children_;
    for (GameObject* child : children) {
        if (!child->destroyed_) {
            destroyNow(*child);
        }
    }
    for (auto& c : object.components_) {
        if (!c->destroyed_) {
            endComponent(*c);
        }
    }
    object.destroyed_ = true;
    object.lifetime_.end();
    // Has to precede the removal below, which frees the object that the parent or root list still
    // points at.
    object.detachFromParent();
    // Swap-remove from storage; the object itself is freed here.
    std::size_t index = object.storageIndex_;
    std::swap(objects_[index], objects_.back());
    // Removing index 1 of 4 moves the last object from 3 to 1, so its stored index must follow. If
    // the object is itself the last, the swap changes nothing.
    objects_[index]->storageIndex_ = index;
    objects_.pop_back();
}

void Scene::sweepBehaviours() {
    if (!behavioursDirty_) {
        return;
    }
    // Erasing keeps the order, so creation order holds. From A, null, C the list becomes A, C, and
    // C's index goes from 2 to 1.
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        behaviours_[i]->listIndex_ = i;
    }
    for (std::size_t h = 0; h < kWalkedHooks; ++h) {
        std::erase(walks_[h], nullptr);
        for (std::size_t i = 0; i < walks_[h].size(); ++i) {
            walks_[h][i]->walkIndex_[h] = i;
        }
    }
    behavioursDirty_ = false;
}

void Scene::unload() {
    // A copy, because destroyNow alters the root list. Going front to back lets detachRoot take
    // its cheap path.
    const std::vector<GameObject*> roots = this->roots();
    for (GameObject* root : roots) {
        if (!root->destroyed_) {
            destroyNow(*root);
        }
    }
    // Cleared after the hooks have run, as they may have queued more starts and destroys; those
    // targets are leaving with the scene anyway.
    pendingStarts_.clear();
    pendingObjectDestroys_.clear();
    pendingComponentDestroys_.clear();
    sweepBehaviours();
    // Stays set until now because destroyNow gives the disabled hooks only in a live scene.
    live_ = false;
}

// ---- finding ------------------------------------------------------------------------------

namespace {
// Depth first: a match deep under the first root wins over a later root of the same name. An
// inactive object is skipped with its whole subtree.
GameObject* findActiveByName(const std::vector<GameObject*>& list, std::string_view name) {
    for (GameObject* o : list) {
        if (!o->activeInHierarchy()) {
            continue;
        }
        if (o->name() == name) {
            return o;
        }
        if (GameObject* found = findActiveByName(o->children(), name)) {
            return found;
        }
    }
    return nullptr;
}

void collectWithTag(const std::vector<GameObject*>& list, std::string_view tag,
                    std::vector<GameObject*>& found) {
    for (GameObject* o : list) {
        if (!o->activeInHierarchy()) {
            continue;
        }
        if (o->compareTag(tag)) {
            found.push_back(o);
        }
        collectWithTag(o->children(), tag, found);
    }
}
}  // namespace

GameObject* Scene::find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        return findActiveByName(roots(), nameOrPath);
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    // For "a/b/c" the root name is "a" and findChild gets "b/c". Several roots may share the name,
    // so a failed path moves on to the next one. Unlike the plain-name search, an inactive root
    // matches here.
    for (GameObject* root : roots()) {
        if (root->name() == rootName) {
            if (GameObject* found = root->findChild(nameOrPath.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    // Gathers every match to return the first in hierarchy order, so it costs as much as
    // findAllWithTag.
    std::vector<GameObject*> found = findAllWithTag(tag);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    collectWithTag(roots(), tag, found);
    return found;
}

// ---- copying ------------------------------------------------------------------------------

class TreeCopy : public CopyMap {
public:
    // An object outside the copied tree maps to itself, so a reference to it stays as it was.
    GameObject* object(GameObject* original) const override {
        auto it = objects.find(original);
        return it == objects.end() ? original : it->second;
    }
    Behaviour* component(Behaviour* original) const override {
        auto it = components.find(original);
        return it == components.end() ? original : it->second;
    }
    std::unordered_map<GameObject*, GameObject*> objects;
    std::unordered_map<Behaviour*, Behaviour*> components;
    // In copy order, which is the order instantiate remaps and registers them in.
    std::vector<Behaviour*> created;
    std::unordered_set<const GameObject*> made;
};

GameObject& Scene::copyTree(const GameObject& original, GameObject* parent, TreeCopy& copy) {
    GameObject& made = createObject(original.name_, parent);
    made.tag_ = original.tag_;
    made.activeSelf_ = original.activeSelf_;
    // Worked out directly, with no hooks: the components are not registered until instantiate has
    // remapped them.
    made.activeInHierarchy_ =
        original.activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    made.transform_.localPosition_ = original.transform_.localPosition_;
    made.transform_.localRotation_ = original.transform_.localRotation_;
    made.transform_.localScale_ = original.transform_.localScale_;
    // The local values were written straight into the transform's fields, so it has to be told of
    // the change.
    made.transform_.changed();
    copy.objects[const_cast<GameObject*>(&original)] = &made;
    copy.made.insert(&made);
    for (const auto& c : original.components_) {
        if (c->destroyed_) {
            continue;
        }
        if (!c->info_->clone) {
            engine_->log().error(original.path() + ": " + c->typeName() +
                                 " cannot be copied; the copy goes without it");
            continue;
        }
        std::unique_ptr<Behaviour> clone = c->info_->clone(*c);
        Behaviour* raw = clone.get();
        // The clone is attached by hand, so its owner and class info must be set before remapping
        // and componentAdded, which both use info_.
        raw->object_ = &made;
        raw->info_ = c->info_;
        made.components_.push_back(std::move(clone));
        copy.components[c.get()] = raw;
        copy.created.push_back(raw);
    }
    // A copy placed inside its own original sits among these children: copy the original only.
    std::vector<GameObject*> children = original.children_;
    for (GameObject* child : children) {
        // When the parent is the original itself, the new copy is already among its children;
        // without this check it would be copied into itself without end.
        if (!copy.made.contains(child)) {
            copyTree(*child, &made, copy);
        }
    }
    return made;
}

GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
    TreeCopy copy;
    // The copy keeps the original's world position and rotation under any parent. Scale is carried
    // over as the local value only.
    Vec3 worldPosition = original.transform().position();
    Quat worldRotation = original.transform().rotation();
    GameObject& made = copyTree(original, parent, copy);
    made.transform_.setPosition(worldPosition);
    made.transform_.setRotation(worldRotation);
    // A separate pass after the whole tree is copied, since a field may point at an object or
    // component that comes later in the tree than its owner.
    for (Behaviour* b : copy.created) {
        for (const auto& field : b->info_->fields) {
            if (field.remap) {
                field.remap(*b, copy);
            }
        }
    }
    // Registered only now, so that the copies' hooks see their fields already remapped.
    for (Behaviour* b : copy.created) {
        componentAdded(*b);
    }
    return made;
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    GameObject& made = instantiate(original, nullptr);
    made.transform().setPosition(position);
    made.transform().setRotation(rotation);
    return made;
}

int sendMessage(GameObject& target, std::string_view operation, const Argument& argument) {
    if (!target.activeInHierarchy()) {
        return 0;
    }
    Handle<GameObject> alive(&target);
    // Receivers are collected before any is called, because an operation may add or destroy
    // components. One destroyed by an earlier receiver reads as none and is not counted.
    std::vector<Handle<Behaviour>> receivers;
    for (const auto& c : target.components()) {
        if (!c->isDestroyed() && c->classInfo().findOperation(operation) != nullptr) {
            receivers.emplace_back(c.get());
        }
    }
    int answered = 0;
    for (auto& handle : receivers) {
        if (Behaviour* b = handle.get()) {
            answered += b->callOperation(operation, argument) ? 1 : 0;
        }
    }
    return answered;
}

}  // namespace cr
