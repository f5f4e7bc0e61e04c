// The only file of the loader that knows the operating system's way of
// loading a shared library.
#include "zysb/ZysbLoader.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tlw::zysb {

const char* ZysbLoader::library_file_name()
{
#if defined(_WIN32)
    return "zysb_gd.dll";
#else
    return "libzysb_gd.so";
#endif
}

// Checks that the file exists, loads it and looks up the two factory functions. The library handle
// is not kept and nothing here unloads the library, so the returned function pointers stay usable
// after this call.
std::optional<ZysbFactory> ZysbLoader::load(const std::string& folder, std::string* error)
{
    // Lets each check end in one return; a caller that passes no error string just gets the empty
    // result.
    auto fail = [&](std::string why) -> std::optional<ZysbFactory> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    std::filesystem::path path = std::filesystem::path(folder) / library_file_name();
    std::error_code ec;
    // With the error code passed, a folder that cannot be examined counts as a missing library
    // instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec))
        return fail("no sensing library at " + path.string());

    ZysbFactory factory;
#if defined(_WIN32)
    // The wide call keeps folder names with characters outside the system's code page loadable.
    HMODULE module = LoadLibraryW(path.wstring().c_str());
    if (!module)
        return fail("cannot load " + path.string());
    factory.create_fn = reinterpret_cast<CreateFn>(GetProcAddress(module, CREATE_SYMBOL));
    factory.destroy_fn = reinterpret_cast<DestroyFn>(GetProcAddress(module, DESTROY_SYMBOL));
#else
    // An absolute path, so the dynamic linker never searches other folders.
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // RTLD_NOW resolves every function at once, so an unmet dependency fails here and not at some
    // later call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
    void* handle = dlopen((ec ? path : absolute).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror clears it, so it is called once and its result kept; it may be null.
        const char* why = dlerror();
        return fail(std::string("cannot load ") + path.string() + ": " + (why ? why : "unknown error"));
    }
    factory.create_fn = reinterpret_cast<CreateFn>(dlsym(handle, CREATE_SYMBOL));
    factory.destroy_fn = reinterpret_cast<DestroyFn>(dlsym(handle, DESTROY_SYMBOL));
#endif
    // Both functions are required: an object that could be created but not destroyed is of no use
    // to the caller.
    if (!factory.create_fn || !factory.destroy_fn)
        return fail(path.string() + " has no zysb factory");
    return factory;
}

} // namespace tlw::zysb
