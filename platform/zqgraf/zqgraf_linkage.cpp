/*
 * Stores, reads and removes binary records in a host element's attribute container, keyed by a
 * 16-bit identifier. The element forms check their arguments and do the work; the descriptor forms
 * pass the element on to them, so both follow the same rules. No state is held here between calls,
 * as the records live with the element.
 */
#include "zqgraf_linkage.h"

#include <algorithm>
#include <cstring>

#include "vqad/model/mb_element.h"

namespace {

// Checked before each cast to 16 bits: without it 65537 would be cut to 1 and reach another
// record.
bool ValidId(int id) { return id > 0 && id <= 0xFFFF; }

}  // namespace

extern "C" {

int _zqgr_appendAttr(TMBElement* element, int id, const void* data, int length, const void*) {
    if (!element || !ValidId(id) || length < 0 || (length > 0 && !data)) return 1;
    element->Extras().attribData.set(static_cast<std::uint16_t>(id), data, static_cast<std::size_t>(length));
    return 0;
}

int _zqgr_extractAttr(const TMBElement* element, int id, void* data, int length, const void*) {
    if (!element || !ValidId(id) || length < 0) return 1;
    const TAttribDataContainer* c = element->Hasattribdata();
    const std::vector<std::uint8_t>* stored = c ? c->get(static_cast<std::uint16_t>(id)) : nullptr;
    if (!stored) return 1;
    // Differing lengths are no error: 4 stored bytes read into 10 give those 4 and 6 zeros, while
    // 10 read into 4 are cut.
    if (data && length > 0) {
        const std::size_t n = std::min(stored->size(), static_cast<std::size_t>(length));
        if (n > 0) std::memcpy(data, stored->data(), n);  // an empty record has no data pointer
        std::memset(static_cast<std::uint8_t*>(data) + n, 0, static_cast<std::size_t>(length) - n);
    }
    return 0;
}

int _zqgr_deleteAttr(TMBElement* element, int id, const void*) {
    if (!element || !ValidId(id)) return 1;
    TAttribDataContainer* c = element->Hasattribdata();
    return c && c->remove(static_cast<std::uint16_t>(id)) ? 0 : 1;
}

int _zqgr_appendAttrDescr(TMBElement** descriptor, int id, const void* data, int length, const void* rules) {
    // A null address is caught here, an address holding null by the element check of the called
    // form; both give 1.
    return descriptor ? _zqgr_appendAttr(*descriptor, id, data, length, rules) : 1;
}

int _zqgr_extractAttrDescr(const TMBElement* descriptor, int id, void* data, int length, const void* rules) {
    return _zqgr_extractAttr(descriptor, id, data, length, rules);
}

int _zqgr_deleteAttrDescr(TMBElement** descriptor, int id, const void* rules) {
    return descriptor ? _zqgr_deleteAttr(*descriptor, id, rules) : 1;
}

const char* _ModuleProductVersion() { return "7.7021.0.0"; }
}
