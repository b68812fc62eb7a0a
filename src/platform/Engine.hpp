#pragma once
// The engine: owns every scene object, runs the frame loop and loads scenes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Function.hpp"
#include "platform/GameObject.hpp"

namespace qb {

class Engine {
public:
    using SceneBuilder = qb::Function<void()>;

    static Engine& get();
    /// Destroys every object (with their destroy calls) and clears scenes, time, input, tweens,
    /// routines, queued audio reports and resources: a fresh engine for the next test or boot.
    static void reset();

    // --- scenes: list position is the order of registration ---
    void registerScene(const std::string& name, SceneBuilder builder);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    int sceneIndex(const std::string& name) const;
    /// Switches at the end of the current frame (or at once when no frame is running).
    void loadScene(const std::string& name);
    void loadScene(int index);
    /// Switches at the end of the next frame: the caller's scene keeps running until then.
    void loadSceneAsync(const std::string& name);
    void loadSceneAsync(int index);
    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return activeIndex_; }
    bool sceneLoadPending() const { return pendingLoad_ >= 0; }

    // --- the frame ---
    /// Runs one frame of `realDelta` seconds.
    void tick(double realDelta) { tick(realDelta, 1); }
    /// Runs `frames` frames of `realDelta` seconds as one: the clocks, the frame count, the fixed steps
    /// and the tweens advance as over that many frames, while input, update calls, routines and the
    /// end of the frame run once, as the last of them. Exact only when `quietFrames` allowed it.
    void tick(double realDelta, int frames);
    /// How many of the coming frames of `realDelta` (1 to `limit`) would change nothing that running
    /// them as one does not: no input, load, start or destruction waiting, no routine, tween event
    /// or delayed destruction due before the last, and every active component quiet (quietFrames).
    int quietFrames(double realDelta, int limit) const;
    /// The app was sent to the background (true) or came back (false).
    void reportPause(bool paused);
    bool inFrame() const { return inFrame_; }

    // --- objects ---
    GameObject* create(const std::string& name, GameObject* parent = nullptr);
    /// A copy of `tmpl` with every component's current state; handles inside the copied hierarchy point
    /// at the copies. Placed under `parent` with the template's local transform.
    GameObject* instantiate(const GameObject& tmpl, GameObject* parent = nullptr);
    /// Destroys at the end of the frame (or after `delay` seconds of game time).
    void destroy(GameObject* obj, float delay = 0);
    void destroy(Component* c);
    /// Destroys now: the object is inactive, its destroy calls have run and every handle to it is empty
    /// when this returns. Its memory is released at the end of the frame.
    void destroyImmediate(GameObject* obj);
    void dontDestroyOnLoad(GameObject* obj);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// First active root-level or nested object with this name, or null.
    GameObject* findObject(const std::string& name) const;

    // --- used by the engine's own parts ---
    void activationChanged(GameObject* obj);
    void componentAttached(Component* c);
    void componentEnabledChanged(Component* c);
    void reparent(GameObject* obj, GameObject* newParent);
    GameObject* resourceHolder();

private:
    Engine();
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double at;
    };
    void performLoad(int index);
    /// Destroys the root objects at once, the kept ones too when `includeKept`.
    void destroyRoots(bool includeKept);
    void buildScene(int index);
    void setActiveInHierarchy(GameObject* obj, bool parentActive);
    void callAwakeAndEnable(Component* c);
    void callDisable(Component* c);
    void destroyNow(GameObject* obj);
    void runDestroyCalls(GameObject* obj);
    void endOfFrame();
    /// Screen-space root canvases cover the whole screen in canvas units.
    void fitScreenCanvases();
    void registerForFrames(Component* c);
    void unregister(Component* c);
    std::unique_ptr<GameObject> detach(GameObject* obj);
    static std::unique_ptr<GameObject> cloneTree(const GameObject& src, CloneScope& scope,
                                                 std::vector<Component*>& made);

    struct Scene {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Scene> scenes_;
    std::string activeName_;
    int activeIndex_ = -1;
    int pendingLoad_ = -1;
    int64_t pendingLoadFrame_ = 0;  // the load happens at the end of this frame

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;  // behaviours in creation order; nulls compacted at frame end
    // The behaviours with each frame call, in creation order, so that each loop of the frame visits only
    // its own. A destroyed one stays (dead, skipped, its memory kept until the end of the frame) until
    // the lists are made again from components_ when it is compacted.
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
    void remakeFrameLists();
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    GameObject* resourceHolder_ = nullptr;
    bool building_ = false;  // a scene builder runs: lifecycle calls wait until it returns
    bool inFrame_ = false;
    bool compactComponents_ = false;

    friend class Component;
    friend class GameObject;
};

// Shorthands for game code.
inline GameObject* createObject(const std::string& name, GameObject* parent = nullptr) {
    return Engine::get().create(name, parent);
}
inline GameObject* instantiate(const GameObject& tmpl, GameObject* parent = nullptr) {
    return Engine::get().instantiate(tmpl, parent);
}
inline void destroy(GameObject* obj, float delay = 0) { Engine::get().destroy(obj, delay); }

}  // namespace qb
