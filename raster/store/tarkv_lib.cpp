#include "tarkv_lib.h"

#include <dlfcn.h>

#include "arkv/arkv.h"
#include "win/msgbox.h"

TArkvLib* ArkvLib = nullptr;

TArkvLib::TArkvLib(TOracleSession* session, const std::string& moduleName) : moduleName_(moduleName) {
    try {
        module_ = win::LoadLibrary(moduleName);
        if (!module_) {
            win::MessageBox("Brak biblioteki " + moduleName + ".", "Brak pliku", win::MB_OK | win::MB_ICONERROR);
            return;
        }
        if (const auto factory = reinterpret_cast<NewTArkvFn>(win::GetProcAddress(module_, "_NewTArkv")))
            store_ = factory(session);
    } catch (const std::exception& e) {
        win::MessageBox(e.what(), "Podłączanie modułu " + moduleName, win::MB_OK | win::MB_ICONERROR);
    }
}

TArkvLib::~TArkvLib() {
    if (!module_) return;
    try {
        delete store_;
        store_ = nullptr;
        if (::dlclose(module_) != 0) {
            const char* why = ::dlerror();
            win::MessageBox(why ? why : "", "Odłączanie biblioteki " + moduleName_, win::MB_OK | win::MB_ICONERROR);
        }
        module_ = nullptr;
    } catch (const std::exception& e) {
        win::MessageBox(e.what(), "Odłączanie modułu " + moduleName_, win::MB_OK | win::MB_ICONERROR);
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
    return store_ ? store_->PrepareStore(purpose, storeValue, text) : 2;
}

std::string TArkvLib::FetchFile(const std::string& linkKind, const std::string& directory, double documentId,
                                std::uint8_t flag) {
    return store_ ? store_->FetchFile(linkKind, directory, documentId, flag) : std::string();
}

void TArkvLib::UpdateFile(const std::string& path, double fileId) {
    if (store_) store_->UpdateFile(path, fileId);
}
