#pragma once
// Whether Qt's media backend can build its sound player on this machine.
//
// Qt's GStreamer backend builds the player from GStreamer elements that come in separate packages; without
// one of them it crashes at the first sound. The check asks libgstreamer, loaded at run time (Lupex links no
// GStreamer library), for the factories of those elements.
#include <string>
#include <vector>

// The elements the backend's player needs: every one of allOf and at least one of anyOf (the audio sink).
struct TGstElementNeeds {
    std::vector<std::string> allOf;
    std::vector<std::string> anyOf;
};

// The needs of Qt's GStreamer player for a sound file: decoding, the audio output bin, a sink.
const TGstElementNeeds& gstPlayerNeeds();

// True when GStreamer loads and initialises and its registry holds the elements. Initialises GStreamer in
// this process (the backend does the same at its first use). Blocks for the registry scan, which can take a
// second on its first run.
bool gstHasElements(const TGstElementNeeds& needs);

// Whether sounds can be played: true when Qt is told to use another media backend, else gstHasElements with
// the player's needs. Worked out once per process; later calls return at once. Safe from any thread.
bool soundBackendCanPlay();
