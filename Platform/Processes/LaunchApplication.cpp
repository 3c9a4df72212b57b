/*
 * Launches the application an FSSpec names. The spec becomes a path through the File Manager, the
 * path becomes a program file, and the launch parameters become document paths passed as
 * arguments. Without launchContinue the program takes this process's place; with it, the program
 * is spawned beside this process and its pid is stored in the process serial number.
 */
#include "Processes/Processes.h"

#include "ApplicationExecutable.h"
#include "LaunchDocuments.h"
#include "Spawn.h"
#include "Support/ServiceCall.h"

#include <climits>

using namespace platform;

namespace {

// The path of the item the FSSpec names, through the File Manager.
OSErr itemPath(const FSSpec& spec, std::string& path) {
    FSRef ref;
    OSErr err = FSpMakeFSRef(&spec, &ref);
    if (err != noErr) {
        return err;
    }
    UInt8 buffer[PATH_MAX];
    OSStatus status = FSRefMakePath(&ref, buffer, sizeof buffer);
    if (status != noErr) {
        return static_cast<OSErr>(status);
    }
    path = reinterpret_cast<const char*>(buffer);
    return noErr;
}

} // namespace

OSErr LaunchApplication(LaunchPBPtr launchParams) {
    if (launchParams == nullptr || launchParams->launchBlockID != extendedBlock ||
        launchParams->launchEPBLength != extendedBlockLen ||
        launchParams->launchAppSpec == nullptr) {
        return paramErr;
    }
    return WithoutThrowing([&]() -> OSErr {
        std::string path;
        OSErr err = itemPath(*launchParams->launchAppSpec, path);
        if (err != noErr) {
            return err;
        }
        std::string executable;
        err = Processes::FindApplicationExecutable(path, executable);
        if (err != noErr) {
            return err;
        }
        std::vector<std::string> documents;
        err = Processes::DocumentsOfLaunch(launchParams->launchAppParameters, documents);
        if (err != noErr) {
            return err;
        }
        // ReplaceWithApplication returns only when the exec fails, so what it answers is that
        // failure.
        if ((launchParams->launchControlFlags & launchContinue) == 0) {
            return Processes::ReplaceWithApplication(executable, documents);
        }
        pid_t pid = 0;
        err = Processes::SpawnApplication(executable, documents, pid);
        if (err == noErr) {
            // The pid goes in the low half of the serial number, and the high half is zero.
            launchParams->launchProcessSN = {0, static_cast<UInt32>(pid)};
        }
        return err;
    });
}
