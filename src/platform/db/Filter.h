#pragma once
// The filter expressions of a dataset: comparisons of fields with literals joined by AND, OR
// and NOT, e.g. "SITUACAO = 'A' AND (VALOR > 10 OR OBS IS NULL)". A quoted text ending in
// '*' compared with = or <> matches as a prefix.
#include <QString>
#include <memory>

namespace db {

class Query;

class FilterExpression
{
public:
    virtual ~FilterExpression() = default;
    virtual bool evaluate(const Query& dataSet) const = 0;

    // Throws DatabaseError naming what it could not read.
    static std::shared_ptr<FilterExpression> Parse(const QString& text);
};

} // namespace db
