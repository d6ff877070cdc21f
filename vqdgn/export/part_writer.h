// The files of one export: parts created from the seed, each under a temporary name of its own
// in the target folder, and put in place together once all are written (vcl::FileReplacement: a
// link written through, owner, group, mode and links kept); numbered names for a split export,
// and the line-style name table at the start of each part. A run that fails or is abandoned
// removes its temporary files and leaves the files under the parts' names as they were.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vqdgn/dgnlib/dgn_writer.h"
#include "vqdgn/linkages/style_table.h"
#include "vcl/file_replace.h"

namespace vqdgn {

class DgnPartWriter {
 public:
  // Origin in master units (metres).
  DgnPartWriter(std::string requestedName, std::string seed, double originX, double originY,
                const LineStyleTableBuilder& styles);
  ~DgnPartWriter();
  DgnPartWriter(const DgnPartWriter&) = delete;
  DgnPartWriter& operator=(const DgnPartWriter&) = delete;

  // The name a part has after an export of `count` parts: the requested name when it is the only
  // one, else the requested name with its number ("000") before its extension.
  static std::string FinalPartName(const std::string& requested, int number, int count);

  // Creates the next part from the seed (whole seed copied, units m / mm, 1000 sub-units of one
  // unit) and writes the line-style table into it. False when it cannot be made (a part whose
  // name holds a file the writer may not write is not made either; Why says so).
  [[nodiscard]] bool Open();
  bool IsOpen() const { return writer_.IsOpen(); }
  DGNHandle handle() const { return writer_.handle(); }
  // Appends an element; false when the library could not write it.
  [[nodiscard]] bool Write(DgnElement& el);
  // Offset plus length of the last element written; 0 when no part is open.
  long long WritePosition() const { return writer_.WritePosition(); }
  // Elements written into the open part.
  int ElementsInPart() const { return elements_; }
  // The open part's file size once the elements are written too (the end-of-file mark after
  // them).
  long long SizeWith(const std::vector<DgnElement>& elements) const;
  // Closes the open part, whole and on the disk, under its temporary name; false (Why says why)
  // when it was not written whole.
  [[nodiscard]] bool Close();
  // Puts every closed part in place under its final name; false with Why when one could not be.
  [[nodiscard]] bool Commit();
  // Removes the temporary files of the parts not put in place.
  void Abandon();
  // Why the last part could not be made, written or put in place (Polish, naming the file and the
  // cause); empty when nothing said.
  const std::string& Why() const { return why_; }
  // Parts created so far.
  int PartCount() const { return static_cast<int>(parts_.size()); }
  // The files put in place by Commit, in their order.
  const std::vector<std::string>& Written() const { return written_; }

 private:
  bool Failed(const std::string& name, int error);
  bool RenameFirstPart();

  std::string requested_;
  std::string seed_;
  double originX_, originY_;
  const LineStyleTableBuilder& styles_;
  DgnWriter writer_;
  std::vector<std::unique_ptr<vcl::FileReplacement>> parts_;  // the last one open while IsOpen
  std::vector<std::string> names_;                           // their names
  std::vector<std::string> written_;
  std::string why_;
  bool failed_ = false;  // a part of this run was not made or written whole
  int elements_ = 0;
  long long seedBytes_ = 0;  // the open part's file as made from the seed
};

}  // namespace vqdgn
