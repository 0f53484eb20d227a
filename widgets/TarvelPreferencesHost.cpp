/*
 * Keeps one global pointer to the current host without owning it; a host's destructor clears the
 * pointer if it still names that host, so callers must expect null.
 */
#include "TarvelPreferencesHost.h"

namespace {
TarvelPreferencesHost *s_sharedHost = nullptr;
} // namespace

TarvelPreferencesHost::~TarvelPreferencesHost()
{
    resignSharedHost(this);
}

TarvelPreferencesHost *TarvelPreferencesHost::sharedHost()
{
    return s_sharedHost;
}

void TarvelPreferencesHost::setSharedHost(TarvelPreferencesHost *host)
{
    s_sharedHost = host;
}

void TarvelPreferencesHost::resignSharedHost(const TarvelPreferencesHost *host)
{
    if (s_sharedHost == host)
        s_sharedHost = nullptr;
}
