/*
 * Keeps the registered reader as a plain pointer that it never deletes.
 */
#include "editor/OfflineDataReader.h"

namespace {
IOfflineDataReader *gReader = nullptr;
}

IOfflineDataReader *TheOfflineDataReader()
{
    return gReader;
}

void SetOfflineDataReader(IOfflineDataReader *reader)
{
    gReader = reader;
}
