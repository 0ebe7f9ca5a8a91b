// A private folder beside a target file in which a writer builds the new file; Commit() flushes
// it to disk and renames it over the target (one rename on one file system). The folder and
// anything left in it go when the object does.
#pragma once
#include <string>

namespace pelicart::market {

class SheetStaging {
 public:
  explicit SheetStaging(const std::string& target);
  ~SheetStaging();
  SheetStaging(const SheetStaging&) = delete;
  SheetStaging& operator=(const SheetStaging&) = delete;

  // False when the folder could not be made (error() says why).
  bool ok() const { return !dir_.empty(); }
  // The staged file (inside the folder, with the target's extension).
  const std::string& file() const { return file_; }
  // Copies the present target into the staged file, when there is one; false on a read or write
  // failure.
  bool CopyTarget();
  bool Commit();
  const std::string& error() const { return error_; }

 private:
  std::string target_, dir_, file_, error_;
};

}  // namespace pelicart::market
