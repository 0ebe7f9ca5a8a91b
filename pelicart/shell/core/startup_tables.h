// The shell's tables built at the end of the download (after the directory files are current),
// in a fixed order of named steps. Other parts of the shell register the steps they own
// (RegisterStartupTable) before the download runs; a name nobody registered is passed over.
// A step that fails stops the download with its name.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelicart {
struct Category {
  int code = 0;
  std::string name;
};

// Read from the stk000.dat directory file: a date line, then "code,name" lines.
struct TypeTables {
  std::vector<Category> index, location, industry, fund;  // 7000-7099, 7100-7199, 7200-7299, 7300-7399
};
// False when the file cannot be read; lines that are not "code,name" are skipped.
bool ReadTypeTables(const std::string& stk000Path, TypeTables& out);
TypeTables ParseTypeTables(std::string_view text);

struct ShellTables {
  TypeTables types;
  int largeVolumeCount = 1000;         // System.ini LARGEVOLUME/COUNT
  std::vector<std::string> allCodes;   // every stock code of the stock table, by row
};
ShellTables& Tables();

using TableStep = std::function<bool()>;
// Names in build order (after the directory files, step "DownLoadSystemFile"): CreateSmartStock, CreateAmtUnit, CreateAbbreviationInfo,
// CreateAcceleratorInfo, CreateIntelTypeInfo, CreateIndexTypeInfo, CreateLocationTypeInfo,
// CreateIndustryTypeInfo, CreateFundTypeInfo, CreateStockPriceInfo, CreateSelfGroupInfo,
// CreateLargeVolumeCount, then the stock code table (reported as "CreateLargeVolumeCount").
const std::vector<std::string>& StartupTableOrder();
// An empty step takes the name out again.
void RegisterStartupTable(const std::string& name, TableStep step);
// Runs the registered steps in order; on failure sets failedName and returns false.
bool BuildStartupTables(std::string& failedName, const std::function<bool()>& cancelled);

// Built-in steps (registered by the download job): the type tables from stk000.dat, the large
// volume threshold, the table of all stock codes.
bool BuildTypeTables();
bool BuildLargeVolumeCount();
bool BuildAllCodes();
}  // namespace pelicart
