#pragma once
// The host's objects, bound once at start from modules already in the process; all null when the
// program runs alone. The host never frees them and neither do we.
class TVQadObiekty;
class TVQadInterface;
class TVQadFileObject;

extern TVQadObiekty* HostObiekty;
extern TVQadInterface* HostInterface;
extern TVQadFileObject* HostFileStatic;

// Binds the three through the shared getters (include/vqshared) and, with a host, routes the
// raster windows' host services to it.
void InitVQadBindings();
