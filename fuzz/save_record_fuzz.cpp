// The save record reader: any text gives a record or an error, and what it reads is written back as
// text that reads back as the same record.
#include <cstdlib>

#include "FuzzSupport.h"
#include "state/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    SaveReadResult read = ReadSaveJson(fuzz_support::AsText(data, size));
    if (!read.ok) return 0;
    const std::string text = WriteSaveJson(read.data);
    SaveReadResult again = ReadSaveJson(text);
    if (!again.ok || !again.warnings.empty() || WriteSaveJson(again.data) != text) std::abort();
    return 0;
}
