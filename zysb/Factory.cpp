// The library's one factory: an object of a class by name. A class joins
// the library by one line in CLASSES.
#include "zysb/zysb.h"

#include <cstring>

namespace tlw::zysb {

namespace {

using Maker = ZysbObject* (*)();

struct ClassEntry {
    const char* name;
    Maker make;
};

template<typename T>
ZysbObject* make_object()
{
    return new T();
}

const ClassEntry CLASSES[] = {
    { "", nullptr },
};

} // namespace

} // namespace tlw::zysb

extern "C" ZYSB_API tlw::zysb::ZysbObject* zysb_create(const char* class_name)
{
    using namespace tlw::zysb;
    if (!class_name || !*class_name)
        return nullptr;
    for (const ClassEntry& entry : CLASSES) {
        if (entry.make && std::strcmp(entry.name, class_name) == 0)
            return entry.make();
    }
    return nullptr;
}

extern "C" ZYSB_API void zysb_destroy(tlw::zysb::ZysbObject* object) { delete object; }
