// morva-sheet's export and import of a question file of 100,000 questions, to and from CSV, .xlsx
// and .ods, in MB/s of their input, to set beside BM_Read's figure for the same number of
// questions.

#include "QuestionFile.h"
#include "Sheet.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// About 100 bytes a question, as BM_Read's, with what makes sheet cells work: commas that need
// quotes, double-byte text, and now and then a line break.
std::string QuestionFileOf(std::size_t count) {
    std::mt19937 random(3);
    const auto text = [&random](std::size_t words) {
        static const char* const kWords[] = {
            "the",  "school,", "\x82\xA0\x82\xA2", "went", "\x8E\xE5\x8C\xEA", "#____",
            "\r\n", "[if]"};
        std::string t;
        for (std::size_t i = 0; i < words; ++i)
            (t += kWords[random() % std::size(kWords)]) += ' ';
        return t;
    };
    CQuestionList list;
    for (std::size_t i = 0; i < count; ++i)
        list.Add(text(7), text(1), text(1), text(1), text(1),
                 static_cast<std::int32_t>(random() % 4), text(4));
    return WriteQuestionText(list);
}

const std::string& Sample() {
    static const std::string file = QuestionFileOf(100'000);
    return file;
}

// The format as the benchmark's argument: 0 CSV, 1 .xlsx, 2 .ods.
SheetFormat FormatOf(const benchmark::State& state) {
    return static_cast<SheetFormat>(state.range(0));
}

const char* NameOf(SheetFormat format) {
    return format == SheetFormat::Xlsx ? "s.xlsx" : format == SheetFormat::Ods ? "s.ods" : "s.csv";
}

void BM_SheetExport(benchmark::State& state) {
    const std::string& file = Sample();
    for (auto _ : state) {
        SheetResult sheet = ExportSheet(file, "q.csv", FormatOf(state));
        benchmark::DoNotOptimize(sheet.output.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
    state.counters["bytes_per_question"] = static_cast<double>(file.size()) / 100'000;
    state.SetLabel(NameOf(FormatOf(state)));
}

void BM_SheetImport(benchmark::State& state) {
    const std::string sheet = ExportSheet(Sample(), "q.csv", FormatOf(state)).output;
    for (auto _ : state) {
        SheetResult file = ImportSheet(sheet, NameOf(FormatOf(state)));
        benchmark::DoNotOptimize(file.output.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sheet.size()));
    state.counters["sheet_bytes_per_question"] = static_cast<double>(sheet.size()) / 100'000;
    state.SetLabel(NameOf(FormatOf(state)));
}

BENCHMARK(BM_SheetExport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetImport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
