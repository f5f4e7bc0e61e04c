#pragma once
// ZysbLoader: finds the sensing library in a folder (the executable's own,
// never a writable data folder) and hands back its factory. No library file,
// or a file without the factory: nothing, and the app runs dormant.
//
// The library stays loaded for the rest of the process once found, so the
// objects it made (and their code) outlive any loader state.

#include "zysb/zysb.h"

#include <memory>
#include <optional>
#include <string>

namespace tlw::zysb {

// Releases a library object through the library's own zysb_destroy.
struct ObjectDeleter {
    DestroyFn destroy = nullptr;
    void operator()(ZysbObject* object) const
    {
        if (object && destroy)
            destroy(object);
    }
};

template<typename T>
using ObjectPtr = std::unique_ptr<T, ObjectDeleter>;

// The factory of a loaded library.
struct ZysbFactory {
    CreateFn create_fn = nullptr;
    DestroyFn destroy_fn = nullptr;

    // A new object of the class, as interface T; nullptr when the library
    // does not make that class or it does not implement T.
    template<typename T>
    ObjectPtr<T> make(const char* class_name) const
    {
        ObjectDeleter deleter { destroy_fn };
        if (!create_fn)
            return ObjectPtr<T>(nullptr, deleter);
        ZysbObject* object = create_fn(class_name);
        T* typed = dynamic_cast<T*>(object);
        if (!typed) {
            deleter(object);
            return ObjectPtr<T>(nullptr, deleter);
        }
        return ObjectPtr<T>(typed, deleter);
    }

    bool has_class(const char* class_name) const
    {
        auto object = make<ZysbObject>(class_name);
        return object != nullptr;
    }
};

class ZysbLoader {
public:
    // The library's file name on this system ("libzysb_gd.so").
    static const char* library_file_name();
    // Loads <folder>/<library_file_name()>. Nothing when the file is absent,
    // cannot be loaded or lacks the factory; `error` (when given) then says why.
    static std::optional<ZysbFactory> load(const std::string& folder, std::string* error = nullptr);
};

} // namespace tlw::zysb
