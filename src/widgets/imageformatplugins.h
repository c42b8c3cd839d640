#pragma once
// Qt opens every picture format plug-in it has (GIF, JPEG, TIFF, WebP, MNG ... and the
// libraries they pull in) the first time it reads a picture whose format it is not told,
// which is how it reads every picture of a style sheet and of the resources. All the
// pictures the window shows are PNG, which Qt reads without a plug-in: the plug-ins wait
// until something needs them (the checking animation, a picture the user picks, a file
// dialog with its themed icons).

class ImageFormatPlugins
{
public:
    // Hides Qt's plug-in folders from what loads plug-ins from now on. Call once the
    // application object exists: the platform, its input methods and the style are
    // loaded by then.
    static void Defer();
    // Gives the folders back, so the next picture read finds every format again. Does
    // nothing when they were not hidden. Any thread.
    static void Allow();
    static bool IsDeferred();
};
