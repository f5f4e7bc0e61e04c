#pragma once
// SensorReaders: the reader objects of the sensing library that the Sensor
// and HInput services own, one per class the library makes. Any may be null.

#include "zysb/ZysbLoader.h"

#include <optional>

namespace tlw {

struct SensorReaders {
    zysb::ObjectPtr<zysb::ZysbZytSensor> zyt;
    zysb::ObjectPtr<zysb::ZysbCanonicalSensor> canonical;
    zysb::ObjectPtr<zysb::ZysbSensor> v1;
    zysb::ObjectPtr<zysb::ZyibReader> events;

    // One reader of each class the library makes; all null without a library.
    static SensorReaders from_factory(const std::optional<zysb::ZysbFactory>& factory)
    {
        SensorReaders r;
        if (!factory)
            return r;
        r.zyt = factory->make<zysb::ZysbZytSensor>("ZysbZytSensor");
        r.canonical = factory->make<zysb::ZysbCanonicalSensor>("ZysbCanonicalSensor");
        r.v1 = factory->make<zysb::ZysbSensor>("ZysbSensor");
        r.events = factory->make<zysb::ZyibReader>("ZyibReader");
        return r;
    }
};

} // namespace tlw
