#pragma once
// Binds the host engine when the program runs in its process: the interface and object libraries
// are looked up among the loaded modules (never loaded here) and their objects reached through
// HostServices. Running alone nothing is bound and Host() stays null.

// True when both host objects were found; they are (again) the bound host then.
bool BindLoadedHost();
