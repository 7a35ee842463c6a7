#pragma once
// Unit X95: owning string lists, text/number/date helpers, file/process/system helpers and the reverse-DNS
// resolver.
#include "support/ReverseDNS.h"
#include "support/X95Lists.h"
#include "support/X95System.h"
#include "support/X95Text.h"
