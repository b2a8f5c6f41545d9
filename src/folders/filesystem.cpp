/*
 * Chooses the file system the folder import uses: the native one, unless a ScopedFileSystem has
 * put another in place through one shared pointer.
 */
#include "filesystem.h"
#include "nativefilesystem.h"

namespace taskgrid::folders {

namespace {

const FileSystem* g_current = nullptr;

} // namespace

const FileSystem& nativeFileSystem()
{
    static const NativeFileSystem fs;
    return fs;
}

const FileSystem& fileSystem()
{
    return g_current ? *g_current : nativeFileSystem();
}

ScopedFileSystem::ScopedFileSystem(const FileSystem& fs) : m_previous(g_current)
{
    g_current = &fs;
}

ScopedFileSystem::~ScopedFileSystem()
{
    // Restores the outer scope's choice, so scopes nest.
    g_current = m_previous;
}

} // namespace taskgrid::folders
