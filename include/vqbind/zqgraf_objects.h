#pragma once
// Makers of the drawing library's interface objects, through its entries bound by name.
#include "zqgraf/abstract_zqgraf.h"
#include "zqgraf_binding.h"

// The factories; null when the library or its entry is missing. All but the first load the
// library first.
inline AbstractRamka* CreateZqgrafRamka() {
    return static_cast<AbstractRamka*>(vqbind::CreateZqgrafObject("ZQGrafNewRamka", false));
}
inline AbstractUserInput* CreateZqgrafUserInput() {
    return static_cast<AbstractUserInput*>(vqbind::CreateZqgrafObject("ZQGrafNewUserInput", true));
}
inline AbstractOutput* CreateZqgrafOutput() {
    return static_cast<AbstractOutput*>(vqbind::CreateZqgrafObject("ZQGrafNewOutput", true));
}
inline AbstractElement* CreateZqgrafElement() {
    return static_cast<AbstractElement*>(vqbind::CreateZqgrafObject("ZQGrafNewElement", true));
}
