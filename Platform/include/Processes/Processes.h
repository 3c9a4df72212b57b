// The Process Manager: starting an application as a process of its own.
#pragma once

#include "Files/Files.h"
#include "MacTypes.h"

/// A process, as the Process Manager names it. Here the low half is the pid and
/// the high half 0.
struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;
};

using FSSpecPtr = FSSpec*;
using LaunchFlags = UInt16;

/// Where an event happened, as QuickDraw gives a point.
struct Point {
    SInt16 v;
    SInt16 h;
};
using EventModifiers = UInt16;

enum : UInt16 {
    kHighLevelEvent = 23,
};

enum : UInt32 {
    kCoreEventClass = 0x61657674,  // 'aevt'
    kAEOpenDocuments = 0x6F646F63, // 'odoc'
};

/// The first event a launch hands the new application, as on the Mac. The one
/// event read here is "open documents": theMsgEvent.what kHighLevelEvent,
/// message kCoreEventClass, and where the event id kAEOpenDocuments (its high
/// half in v, its low half in h). The event's message is the messageLength
/// bytes that follow the record: the documents one after another, each a
/// NUL-terminated string (a path or a URL). They become the new process's
/// arguments after its path, in order. when, modifiers and eventRefCon are not
/// read.
struct AppParameters {
    struct {
        UInt16 what;
        UInt32 message;
        UInt32 when;
        Point where;
        EventModifiers modifiers;
    } theMsgEvent;
    UInt32 eventRefCon;
    UInt32 messageLength;
};
using AppParametersPtr = AppParameters*;

enum : UInt16 {
    extendedBlock = 0x4C43, // 'LC': the block is a LaunchParamBlockRec
};

enum : UInt32 {
    // The length the Mac gives the part after launchEPBLength. It is a tag here,
    // not a size: the record's pointers make it longer on this platform.
    extendedBlockLen = 32,
};

enum : LaunchFlags {
    launchContinue = 0x4000,    // the caller goes on; without it, it is replaced
    launchNoFileFlags = 0x0800, // ignore launchFileFlags
    launchUseMinimum = 0x0400,  // memory sizes: accepted, nothing to size here
};

struct LaunchParamBlockRec {
    UInt32 reserved1;
    UInt16 reserved2;
    UInt16 launchBlockID;
    UInt32 launchEPBLength;
    UInt16 launchFileFlags;
    LaunchFlags launchControlFlags;
    FSSpecPtr launchAppSpec;
    ProcessSerialNumber launchProcessSN;
    UInt32 launchPreferredSize;
    UInt32 launchMinimumSize;
    UInt32 launchAvailableSize;
    AppParametersPtr launchAppParameters;
};
using LaunchPBPtr = LaunchParamBlockRec*;

/// Starts the item that `launchAppSpec` names: an executable file directly, an
/// application bundle folder through its Contents/MacOS/<CFBundleExecutable>.
/// The new process runs in a session of its own, with this process's
/// environment, working folder and standard streams and no other descriptor.
/// With launchContinue it fills launchProcessSN and returns noErr; without it,
/// this process becomes the application and the call returns only on failure.
/// Reads launchBlockID, launchEPBLength, launchControlFlags, launchAppSpec and
/// launchAppParameters (null: no documents) only. Fails with paramErr for a bad
/// block, parameters that are no "open documents" event or whose message does
/// not end with a NUL, or an item that is no application; fnfErr for a missing
/// item, permErr for a file that may not be executed.
OSErr LaunchApplication(LaunchPBPtr launchParams);
