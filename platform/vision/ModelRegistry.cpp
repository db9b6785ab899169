/*
 * Keeps models in a map from integer handle to kind and shared pointer, with one mutex taken
 * around access to the map and the counter. Add hands out rising handles, Acquire copies the
 * shared pointer out under the lock, and Free drops only the registry's own share. Callers
 * therefore work on a model without holding the lock.
 */
#include "platform/vision/ModelRegistry.h"

#include <climits>

namespace VisionLib {

int ModelRegistry::Add(std::string kind, std::shared_ptr<VisionModel> model)
{
    if (!model)
        throw VisionError("no model to register");
    if (kind.empty())
        throw VisionError("a model needs a kind");
    std::lock_guard lock(m_mutex);
    // Tested before the increment, because stepping past INT_MAX would overflow a signed int.
    if (m_nextHandle == INT_MAX)
        throw VisionError("no model handles left");
    const int handle = m_nextHandle++;
    m_models.emplace(handle, Entry{std::move(kind), std::move(model)});
    return handle;
}

std::shared_ptr<VisionModel> ModelRegistry::Acquire(std::string_view kind, int handle) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_models.find(handle);
    if (it == m_models.end())
        throw VisionError("no model with handle " + std::to_string(handle));
    if (it->second.kind != kind)
        throw VisionError("model " + std::to_string(handle) + " is a " + it->second.kind + " model, not " +
                          std::string(kind));
    return it->second.model;
}

void ModelRegistry::Free(std::string_view kind, int handle)
{
    // Declared outside the inner block so that it outlives the lock; a model destructor that
    // called the registry would otherwise block on the mutex.
    std::shared_ptr<VisionModel> released;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_models.find(handle);
        if (it == m_models.end())
            throw VisionError("no model with handle " + std::to_string(handle));
        if (it->second.kind != kind)
            throw VisionError("model " + std::to_string(handle) + " is a " + it->second.kind +
                              " model, not " + std::string(kind));
        released = std::move(it->second.model);
        m_models.erase(it);
    }
    // The last owner, if it is this call, destroys the model outside the lock.
}

bool ModelRegistry::Contains(int handle) const
{
    std::lock_guard lock(m_mutex);
    return m_models.count(handle) != 0;
}

std::string ModelRegistry::KindOf(int handle) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_models.find(handle);
    return it == m_models.end() ? std::string() : it->second.kind;
}

ModelRegistry &TheModelRegistry()
{
    // Built on the first call, once only even when several threads arrive together.
    static ModelRegistry registry;
    return registry;
}

} // namespace VisionLib
