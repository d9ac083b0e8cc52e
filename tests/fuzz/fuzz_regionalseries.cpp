// The regional options and series options readers on untrusted bytes: the records of a ".rds"
// and the scrambled ".4so". What they take is only the lists' own entries and a pages number of
// 0 to 9999, so each job carries one command per option set, nothing else.
#include "clsKeyVal.h"
#include "regionalOptions.h"
#include "seriesOptions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    clsKeyVal kv;
    if (kv.DepersistBytes(bytes, regional::FileTag, false) == ReadStatus::Ok) {
        const RegionalTables t;
        const RegionalOptions o = ReadRegionalRecords(kv, t);
        if (o.currency < 0 || o.currency >= t.CurrencyTable.count() || o.decimal < 0 ||
            o.decimal >= t.DecimalTable.count())
            std::abort();
        if (RegionalJobBody(t, o).count('\x1b') != int(o.currency > 0) + int(o.decimal > 0))
            std::abort();
    }

    SeriesFileValues v;
    if (ReadSeriesFile(bytes, &v) == ReadStatus::Ok) {
        const SeriesTables t;
        SeriesOptions o;
        o.pageCounter = std::max(0, t.PageCounterTable.indexOf(v.pageCounter.value_or(QString())));
        o.tonerLow = std::max(0, t.TonerLowTable.indexOf(v.tonerLow.value_or(QString())));
        if (v.pages) {
            if (*v.pages < 0 || *v.pages > series::MaxPages)
                std::abort();
            o.pagesText = QString::number(*v.pages);
            o.pagesValue = *v.pages;
        }
        const int commands = int(o.pageCounter > 0) + int(o.tonerLow > 0) + int(v.pages.has_value());
        if (SeriesJobBody(t, o).count('\x1b') != commands || SeriesPending(o) != (commands > 0))
            std::abort();
    }
    return 0;
}
