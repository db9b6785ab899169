#pragma once
// The vision models (component, NCC, shape, OCR classifier, ...) behind the integer handles the
// system keeps. A handle is never negative (a negative handle means "no model") and never used
// twice, so a stale handle cannot reach a newer model. Acquire hands out shared ownership: a model
// freed while a search holds it stays alive until that search lets it go. Safe for any number of
// threads at once.

#include "platform/vision/VisionError.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace VisionLib {

// Base of every model object kept in the registry.
class VisionModel
{
public:
    virtual ~VisionModel() = default;
};

class ModelRegistry
{
public:
    // Registers a model of the given kind ("Comp", "Ncc", "Shape", ...) and returns its handle.
    int Add(std::string kind, std::shared_ptr<VisionModel> model);
    // The model of that handle; throws VisionError when there is none or it is of another kind.
    std::shared_ptr<VisionModel> Acquire(std::string_view kind, int handle) const;
    template <class Model> std::shared_ptr<Model> Acquire(std::string_view kind, int handle) const
    {
        auto model = std::dynamic_pointer_cast<Model>(Acquire(kind, handle));
        if (!model)
            throw VisionError("model " + std::to_string(handle) + " is not of the expected type");
        return model;
    }
    // Releases the handle; throws VisionError when there is no such model of that kind.
    void Free(std::string_view kind, int handle);
    bool Contains(int handle) const;
    // The kind of a registered model, empty when the handle is unknown.
    std::string KindOf(int handle) const;

private:
    struct Entry
    {
        std::string kind;
        std::shared_ptr<VisionModel> model;
    };
    mutable std::mutex m_mutex;
    std::map<int, Entry> m_models;
    int m_nextHandle = 0;
};

// The registry of the whole program, shared by the user-interface and the vision threads.
ModelRegistry &TheModelRegistry();

} // namespace VisionLib
