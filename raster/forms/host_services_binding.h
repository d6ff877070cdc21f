#pragma once
// Binds the host engine when the program runs in its process: its interface and object libraries
// are reached through HostServices. Running alone nothing is bound and Host() stays null.

class TVQadInterface;
class TVQadObiekty;

// Makes the host's objects the bound host; false (nothing bound) when either is null.
bool BindHostObjects(TVQadInterface* intf, TVQadObiekty* obj);
// Looks the host's objects up among the loaded modules (never loads them); true when bound.
bool BindLoadedHost();
