#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

class GameObject;
class World;

// A scene of the build list: its name and the function that builds its object tree.
struct SceneDefinition {
    std::string name;
    std::function<void(World&)> build;
};

// A copyable object tree: the root's name and tag, and a function that fills in a fresh root
// (components, children). A stage plan can read the tag without copying.
struct Template {
    std::string name;
    std::string tag;
    std::function<void(GameObject& root)> build;
};

// The build list and the active scene. A load asked for during a frame happens at its end.
class SceneManager {
public:
    void SetBuildList(std::vector<SceneDefinition> scenes) { _buildList = std::move(scenes); }
    const std::vector<SceneDefinition>& buildList() const { return _buildList; }

    // False (and nothing happens) when no scene of the build list has that name or index.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);

    const std::string& activeSceneName() const { return _activeName; }
    int activeSceneIndex() const { return _activeIndex; }
    std::optional<int> pendingLoad() const { return _pending; }

private:
    friend class World;
    std::vector<SceneDefinition> _buildList;
    std::string _activeName;
    int _activeIndex = -1;
    std::optional<int> _pending;
};

}  // namespace ember
