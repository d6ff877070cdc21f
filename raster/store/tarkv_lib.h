#pragma once
// The program's binding of the document store "arkv.dll": loads it, makes its store object on a
// session and forwards the five operations; without a store object each gives a fixed answer.
#include <cstdint>
#include <string>

#include "win/module.h"

class TArkv;
class TOracleSession;

class TArkvLib {
public:
    explicit TArkvLib(TOracleSession* session, const std::string& moduleName = "arkv.dll");
    ~TArkvLib();
    TArkvLib(const TArkvLib&) = delete;
    TArkvLib& operator=(const TArkvLib&) = delete;

    bool HasStore() const { return store_ != nullptr; }

    double AddFile(const std::string& path, const std::string& linkKind, double documentId, int storeValue,
                   const std::string& description);  // -1 without a store
    void RemoveFile(const std::string& linkKind, double documentId, double fileId);
    int PrepareStore(const std::string& purpose, int& storeValue, std::string& text);  // 2 without a store
    std::string FetchFile(const std::string& linkKind, const std::string& directory, double documentId,
                          std::uint8_t flag);  // "" without a store
    void UpdateFile(const std::string& path, double fileId);

private:
    win::HMODULE module_ = nullptr;
    std::string moduleName_;
    TArkv* store_ = nullptr;
};

// The one binding of the program, made by the catalogue's database connection.
extern TArkvLib* ArkvLib;
