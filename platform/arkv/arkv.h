#pragma once
// The document store of libarkv.so ("arkv.dll"): files linked to documents, content kept in
// chunks in BLOB.ARKV_PLIKI, links in ULMA4.ARKV_WSK. Every operation runs in the session's
// transaction (its own one when none runs) and raises EArkvError on failure.
#include <cstdint>
#include <string>

#include "vcl/vcl.h"

class TOracleSession;

class EArkvError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

class TArkv {
public:
    virtual ~TArkv() = default;
    // Stores the file and links it to the document; the new file id.
    virtual double AddFile(const std::string& path, const std::string& linkKind, double documentId, int storeValue,
                           const std::string& description) = 0;
    virtual void RemoveFile(const std::string& linkKind, double documentId, double fileId) = 0;
    // Asks the document type (no question when only one exists): 1 with its id in storeValue and
    // its description in text, 2 when the user cancelled or no type exists.
    virtual int PrepareStore(const std::string& purpose, int& storeValue, std::string& text) = 0;
    // Copies the document's first file of that kind into <directory>/<document id>/<stored name>;
    // its full path.
    virtual std::string FetchFile(const std::string& linkKind, const std::string& directory, double documentId,
                                  std::uint8_t flag) = 0;
    // Replaces the content and the stored name of a file.
    virtual void UpdateFile(const std::string& path, double fileId) = 0;
};

extern "C" {
// Factory of the store object working on that session; the caller deletes it.
TArkv* _NewTArkv(TOracleSession* session);
using NewTArkvFn = TArkv* (*)(TOracleSession*);
// Answers PrepareStore's question in place of its dialog (tests): index of the chosen type or -1.
using ArkvTypeAnswerer = int (*)(void* user, const int* ids, const char* const* texts, int count);
void arkv_SetTypeAnswerer(ArkvTypeAnswerer answerer, void* user);
// Bytes of one stored chunk.
int arkv_ChunkSize();
}
