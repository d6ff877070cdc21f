#pragma once
// The conversion window's options and mode, as the rule file carries them.

struct TConversionOptions {
    bool celkiJakoK1 = false;   // "Nazwy celek jako kod K1"
    bool niezidentInne = false; // "Niezidentyfikowane jako obiekt INNE"
    bool zachowImp = false;     // "Zachowaj veduzor importowane"
    bool zachowSymb = false;    // "Zachowaj oryginalną symbologię"
    int tryb = 1;               // item of "Po napotkaniu obiektu VEKTA:" (0-2, -1 none)
};
