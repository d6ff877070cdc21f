/*
 * Binds a document-store module at run time. The constructor loads the library, looks up its
 * factory and keeps the store object that the factory makes on the given session; each operation
 * then goes through that one pointer. The pointer stays null when loading or the lookup fails, and
 * the operations then do nothing or return a fixed value.
 */
#include "tarkv_lib.h"

#include <dlfcn.h>

#include "arkv/arkv.h"
#include "vcl/vq_boxes.h"

TArkvLib* ArkvLib = nullptr;

TArkvLib::TArkvLib(TOracleSession* session, const std::string& moduleName) : moduleName_(moduleName) {
    try {
        module_ = win::LoadLibrary(moduleName);
        if (!module_) {
            MissingModuleBox("Brak biblioteki " + moduleName + ".", "Brak pliku", moduleName,
                             "zapisywać rastrów w bazie ani pobierać ich plików", BoxScope::Plain);
            return;
        }
        if (const auto factory = reinterpret_cast<NewTArkvFn>(win::GetProcAddress(module_, "_NewTArkv")))
            store_ = factory(session);
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "Podłączanie modułu " + moduleName, BoxScope::Plain);
    }
}

TArkvLib::~TArkvLib() {
    if (!module_) return;
    try {
        // The store comes from the module's factory, so it is destroyed while the module is still
        // loaded; after dlclose its code could be gone.
        delete store_;
        store_ = nullptr;
        if (::dlclose(module_) != 0) {
            // dlerror can return null, which std::string must not be built from.
            const char* why = ::dlerror();
            ErrorBox(why ? why : "", "Odłączanie biblioteki " + moduleName_, BoxScope::Plain);
        }
        module_ = nullptr;
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "Odłączanie modułu " + moduleName_, BoxScope::Plain);
    }
}

double TArkvLib::AddFile(const std::string& path, const std::string& linkKind, double documentId, int storeValue,
                         const std::string& description) {
    return store_ ? store_->AddFile(path, linkKind, documentId, storeValue, description) : -1.0;
}

void TArkvLib::RemoveFile(const std::string& linkKind, double documentId, double fileId) {
    if (store_) store_->RemoveFile(linkKind, documentId, fileId);
}

int TArkvLib::PrepareStore(const std::string& purpose, int& storeValue, std::string& text) {
    // Without a store neither storeValue nor text is written, so the caller keeps what it passed
    // in.
    return store_ ? store_->PrepareStore(purpose, storeValue, text) : 2;
}

std::string TArkvLib::FetchFile(const std::string& linkKind, const std::string& directory, double documentId,
                                std::uint8_t flag) {
    return store_ ? store_->FetchFile(linkKind, directory, documentId, flag) : std::string();
}

void TArkvLib::UpdateFile(const std::string& path, double fileId) {
    if (store_) store_->UpdateFile(path, fileId);
}
