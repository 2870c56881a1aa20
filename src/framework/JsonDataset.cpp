/*
 * Converts query rows to JSON, choosing each value's form by the field's type. RegistroParaJson
 * reads the current row without moving the cursor; DataSetParaJson moves through the rows and
 * calls it for each one.
 */
#include "framework/JsonDataset.h"

#include "platform/db/Query.h"

json::Object RegistroParaJson(const db::Query& consulta)
{
    json::Object registro;
    for (int i = 0; i < consulta.FieldCount(); ++i) {
        db::Field* campo = consulta.Fields(i);
        // Object::add replaces an existing key, so columns whose names differ only in case share
        // one pair, holding the last column's value.
        const QString chave = campo->FieldName().toLower();
        switch (campo->DataType()) {
        case db::FieldType::Float:
        case db::FieldType::Integer:
            registro.add(chave, campo->IsNull() ? json::Value(0) : json::Value(campo->AsFloat()));
            break;
        case db::FieldType::DateTime:
            registro.add(chave, campo->IsNull() ? json::Value()
                                                : json::Value(campo->AsDateTime().toString(
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
            break;
        case db::FieldType::Boolean:
            registro.add(chave, campo->AsBoolean());
            break;
        case db::FieldType::Blob:
            // Binary content travels as Base64 text, which is plain ASCII.
            registro.add(chave, campo->IsNull()
                                    ? json::Value()
                                    : json::Value(QString::fromLatin1(campo->AsBlob().toBase64())));
            break;
        default:
            // A null QString still makes a string value, so it is written as "" and not as null.
            registro.add(chave, campo->IsNull() ? QString() : campo->AsString());
        }
    }
    return registro;
}

json::Array DataSetParaJson(db::Query& consulta)
{
    json::Array registros;
    // Starts from the first row wherever the cursor was; an empty dataset gives [].
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        registros.add(RegistroParaJson(consulta));
    return registros;
}
