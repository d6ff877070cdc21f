/*
 * Wraps the C entry points of the session library so that callers deal in std::string: arguments
 * go in as C strings, results come back through fixed local buffers. The wrappers look their
 * function up through Entry on every call and keep no pointer between calls. The int wrappers hand
 * on the library's own return code and add only kZqsmMissing, while the two text wrappers answer
 * with an empty string instead.
 */
#include "transakcje_lib.h"

#include "win/module.h"
#include "zqsm/zqsm_exports.h"

namespace {

// The cast is unchecked, so Fn has to match the exported function's real signature.
template <class Fn>
Fn Entry(const char* name) {
    const win::HMODULE module = win::GetModuleHandle("zqsm.dll");
    return module ? reinterpret_cast<Fn>(win::GetProcAddress(module, name)) : nullptr;
}

}  // namespace

int CallWybierzOperatSimpl(int& operatId, std::string& text, int mode, const std::string& filter) {
    const auto fn = Entry<WybierzOperatSimplFn>("_WybierzOperatSimpl");
    if (!fn) return kZqsmMissing;
    char buffer[1024] = "";
    // The library gets a copy of the id, so operatId and text keep their values unless the code is
    // 1.
    int id = operatId;
    const int rc = fn(&id, buffer, sizeof buffer, mode, filter.c_str());
    if (rc == 1) {
        operatId = id;
        text = buffer;
    }
    return rc;
}

int CallTransakcja(const std::string& module, const std::string& description, const std::string& name, bool flag1,
                   bool flag2, std::int64_t value) {
    const auto fn = Entry<TransakcjaFn>("_Transakcja");
    if (!fn) return kZqsmMissing;
    return fn(module.c_str(), description.c_str(), name.c_str(), flag1, flag2, value);
}

int CallTransakcjaInfo(std::string& module, std::string& name, std::string& description, std::uint8_t& flag1,
                       std::uint8_t& flag2) {
    const auto fn = Entry<TransakcjaInfoFn>("_TransakcjaInfo");
    if (!fn) return kZqsmMissing;
    char m[256] = "", n[256] = "", d[512] = "";
    // Seeded from the caller's flags, so a flag the library leaves unwritten comes back as it was.
    std::uint8_t f1 = flag1, f2 = flag2;
    const int rc = fn(m, sizeof m, n, sizeof n, d, sizeof d, &f1, &f2);
    // A missing library also gives a non-zero code, 999, but with the out values untouched;
    // callers must tell that case apart before reading them.
    if (rc != 0) {
        module = m;
        name = n;
        description = d;
        flag1 = f1;
        flag2 = f2;
    }
    return rc;
}

int CallTransakcjaCommit(const std::string& module, const std::string& name, bool flag) {
    const auto fn = Entry<TransakcjaEndFn>("_TransakcjaCommit");
    return fn ? fn(module.c_str(), name.c_str(), flag) : kZqsmMissing;
}

int CallTransakcjaRollback(const std::string& module, const std::string& name, bool flag) {
    const auto fn = Entry<TransakcjaEndFn>("_TransakcjaRollback");
    return fn ? fn(module.c_str(), name.c_str(), flag) : kZqsmMissing;
}

std::string CallTransakcjaHolder() {
    char user[256] = "", program[256] = "", since[64] = "";
    if (const auto info = Entry<TransakcjaHolderInfoFn>("zqsm_TransakcjaHolderInfo")) {
        // Once this entry exists its answer is final: 0 gives "" and the plain holder function
        // below is not tried.
        if (info(user, sizeof user, program, sizeof program, since, sizeof since) == 0) return {};
        std::string about;
        if (*program) about = std::string("program ") + program;
        // With user "ewa", program "p" and since "10:15" the result is "ewa (program p, od
        // 10:15)"; without the program it is "ewa (od 10:15)".
        if (*since) about += (about.empty() ? "od " : ", od ") + std::string(since);
        return about.empty() ? std::string(user) : std::string(user) + " (" + about + ")";
    }
    const auto fn = Entry<TransakcjaHolderFn>("zqsm_TransakcjaHolder");
    return fn && fn(user, sizeof user) != 0 ? std::string(user) : std::string();
}

std::string CallZqsmLastError() {
    const auto fn = Entry<ZqsmLastErrorFn>("zqsm_LastError");
    char text[1024] = "";
    if (fn) fn(text, sizeof text);
    return text;
}
