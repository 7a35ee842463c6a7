// The media backend check against this machine's GStreamer registry.
#include "platform/SoundBackend.h"

#include <gtest/gtest.h>

TEST(SoundBackend, ElementNeedsAgainstTheRegistry)
{
    const struct {
        TGstElementNeeds needs;
        bool met;
    } cases[] = {
        {{{"queue", "fakesink"}, {}}, true},
        {{{"queue", "lupex-no-such-element"}, {}}, false},
        {{{"queue"}, {"lupex-no-such-sink", "fakesink"}}, true},
        {{{"queue"}, {"lupex-no-such-sink", "lupex-no-such-sink-2"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gstHasElements(c.needs), c.met)
            << c.needs.allOf.back() << " / " << (c.needs.anyOf.empty() ? "" : c.needs.anyOf.front());
}
