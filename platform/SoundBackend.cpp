#include "platform/SoundBackend.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// The few entry points used, declared as the C library gives them.
struct TGstEntryPoints {
    int (*initCheck)(int*, char***, void**) = nullptr;
    void* (*factoryFind)(const char*) = nullptr;
    void (*objectUnref)(void*) = nullptr;
    void (*errorFree)(void*) = nullptr;
};

template <class Fn> bool bind(void* library, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

// Loads libgstreamer once; it stays loaded, as the backend uses the same library.
bool loadGst(TGstEntryPoints& gst)
{
    void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        return false;
    return bind(library, "gst_init_check", gst.initCheck) &&
           bind(library, "gst_element_factory_find", gst.factoryFind) &&
           bind(library, "gst_object_unref", gst.objectUnref) && bind(library, "g_error_free", gst.errorFree);
}

bool hasFactory(const TGstEntryPoints& gst, const std::string& element)
{
    void* factory = gst.factoryFind(element.c_str());
    if (!factory)
        return false;
    gst.objectUnref(factory);
    return true;
}

} // namespace

const TGstElementNeeds& gstPlayerNeeds()
{
    static const TGstElementNeeds needs{{"filesrc", "typefind", "uridecodebin", "decodebin", "input-selector",
                                         "queue", "fakesink", "audioconvert", "audioresample", "volume"},
                                        {"autoaudiosink", "pulsesink"}};
    return needs;
}

bool gstHasElements(const TGstElementNeeds& needs)
{
    TGstEntryPoints gst;
    if (!loadGst(gst))
        return false;
    void* error = nullptr;
    if (!gst.initCheck(nullptr, nullptr, &error)) {
        if (error)
            gst.errorFree(error);
        return false;
    }
    const auto found = [&gst](const std::string& element) { return hasFactory(gst, element); };
    return std::all_of(needs.allOf.begin(), needs.allOf.end(), found) &&
           (needs.anyOf.empty() || std::any_of(needs.anyOf.begin(), needs.anyOf.end(), found));
}

bool soundBackendCanPlay()
{
    static const bool canPlay = [] {
        const char* backend = std::getenv("QT_MEDIA_BACKEND");
        if (backend && *backend && std::string_view(backend) != "gstreamer")
            return true;
        return gstHasElements(gstPlayerNeeds());
    }();
    return canPlay;
}
