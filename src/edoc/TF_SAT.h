#pragma once
// The CF-e SAT data module of the point of sale. For now it holds only the plain-letter
// replacement its texts and the NFC-e's share.
#include <QString>

class TF_SAT
{
public:
    // The accented letters of the fiscal texts by plain ones (every occurrence; º and ª by a full
    // stop); any other character stays.
    static QString ReplaceCaracteres(const QString& value);
};
