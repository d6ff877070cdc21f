// The files of one export: parts created from the seed under a temporary name in the target
// folder and put in place when closed (vcl::FileReplacement: a link written through, owner, group,
// mode and links kept), numbered names for the parts after the first, and the
// line-style name table at the start of each.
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

  // The name of the next part: the requested name for the first, then the requested name with
  // the part number ("000") before its extension.
  static std::string PartName(const std::string& requested, int number);
  // The name a part has after an export of `count` parts: the requested name when it is the only
  // one, else the requested name with its number (the first: 000).
  static std::string FinalPartName(const std::string& requested, int number, int count);

  // Creates the next part from the seed (whole seed copied, units m / mm, 1000 sub-units of one
  // unit) and writes the line-style table into it. False when it cannot be made (a part whose
  // name holds a file the writer may not write is not made either; Why says so).
  bool Open();
  bool IsOpen() const { return writer_.IsOpen(); }
  DGNHandle handle() const { return writer_.handle(); }
  // Appends an element; false when the library could not write it.
  bool Write(DgnElement& el);
  // Offset plus length of the last element written; 0 when no part is open.
  long long WritePosition() const { return writer_.WritePosition(); }
  // Elements written into the open part.
  int ElementsInPart() const { return elements_; }
  // The open part's file size once the elements are written too (the end-of-file mark after
  // them).
  long long SizeWith(const std::vector<DgnElement>& elements) const;
  // Closes the open part and puts it in place; false (the temporary file removed, the file of that
  // name as it was) when it was not written whole or could not be put in place (Why says why).
  bool Close();
  // Removes the open part's temporary file.
  void Abandon();
  // Why the last part could not be made or put in place (Polish); empty when nothing said.
  const std::string& Why() const { return why_; }
  // Parts created so far.
  int PartCount() const { return parts_; }
  // After more than one part: the first part takes the number 0. A failed move is ignored.
  void FinishSplit();

 private:
  std::string requested_;
  std::string seed_;
  double originX_, originY_;
  const LineStyleTableBuilder& styles_;
  DgnWriter writer_;
  int parts_ = 0;
  std::unique_ptr<vcl::FileReplacement> replacement_;  // the open part's file
  std::string why_;
  int elements_ = 0;
  long long seedBytes_ = 0;  // the open part's file as made from the seed
};

}  // namespace vqdgn
