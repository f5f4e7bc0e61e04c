// The library's one factory: an object of a class by name. A class joins
// the library by one line in CLASSES.
#include "zysb/CanonicalReader.h"
#include "zysb/EventReader.h"
#include "zysb/EventWriter.h"
#include "zysb/LiveWriter.h"
#include "zysb/SensorCore.h"
#include "zysb/V1Reader.h"
#include "zysb/ZytReader.h"
#include "zysb/ZytReplay.h"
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

// The layout is a template argument because a Maker takes no arguments; each layout thus gets its
// own function with the signature the table needs.
template<ChannelLayout LAYOUT>
ZysbObject* make_live_writer()
{
    return new LiveWriter(LAYOUT);
}

// The three live writer names share LiveWriter and differ in the layout alone.
const ClassEntry CLASSES[] = {
    { "ZytSensorCore", &make_object<SensorCore> },
    { "ZysbZytSensor", &make_object<ZytReader> },
    { "ZysbCanonicalSensor", &make_object<CanonicalReader> },
    { "ZysbSensor", &make_object<V1Reader> },
    { "ZyibReader", &make_object<EventReader> },
    { "ZysbZytWriter", &make_live_writer<ChannelLayout::ZYT> },
    { "ZysbCanonicalWriter", &make_live_writer<ChannelLayout::CANONICAL> },
    { "ZysbSensorWriter", &make_live_writer<ChannelLayout::V1> },
    { "ZyibWriter", &make_object<EventWriter> },
    { "ZytReplay", &make_object<ZytReplayJudges> },
};

} // namespace

} // namespace tlw::zysb

// Finds the name by exact, case-sensitive comparison and returns a new object that the caller owns
// and gives back through zysb_destroy. Null, an empty name or an unknown one yields nullptr.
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

// Deletes inside the library, where the object was allocated; null does nothing.
extern "C" ZYSB_API void zysb_destroy(tlw::zysb::ZysbObject* object) { delete object; }
