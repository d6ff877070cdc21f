#pragma once
// Bindings of the session library "zqsm.dll": found in the process at each call, never loaded;
// 999 when the module or its entry is missing.
#include <cstdint>
#include <string>

int CallWybierzOperatSimpl(int& operatId, std::string& text, int mode, const std::string& filter);
int CallTransakcja(const std::string& module, const std::string& description, const std::string& name,
                   bool flag1, bool flag2, std::int64_t value);
// Non-zero while another transaction runs; the out values change only when the library answers.
int CallTransakcjaInfo(std::string& module, std::string& name, std::string& description, std::uint8_t& flag1,
                       std::uint8_t& flag2);
// Who runs the transaction now going on: "<login> (program <name>, od <time>)", the parts in
// brackets where the library knows them; "" when none runs or the holder is not known.
std::string CallTransakcjaHolder();
// The session library's text of its last failure ("" without the library).
std::string CallZqsmLastError();
int CallTransakcjaCommit(const std::string& module, const std::string& name, bool flag);
int CallTransakcjaRollback(const std::string& module, const std::string& name, bool flag);

constexpr int kZqsmMissing = 999;
