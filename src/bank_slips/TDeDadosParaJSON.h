#pragma once
// Field maps of the slip-registration service: for each JSON key, the dataset column that
// supplies it and the kind of its value; and the two forms the client writes an entry in.
#include <QString>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace json {
class Object;
}

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon);

    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const QString& valor) { FNomeColunaDataSet = valor; }
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const QString& valor) { FNomeColunaAPI = valor; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo valor) { FTipoDoCampoJSON = valor; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A string list owning one entry per item: unsorted, duplicates allowed, looked up without
// regard to case.
class TListaCamposJSON
{
public:
    struct Item
    {
        QString chave;
        std::unique_ptr<TDeDadosParaJSON> campo;
    };

    void Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> campo);
    int Count() const { return int(m_itens.size()); }
    const Item& at(int i) const { return m_itens.at(size_t(i)); }
    int IndexOf(const QString& chave) const; // the first item of that key; -1 when none
    void Clear();

private:
    std::vector<Item> m_itens;
};

// The five maps, created and filled by CriaListasCamposPlugBoleto (once, however often it is
// called) and freed by LiberaListasCamposPlugBoleto; null while not created.
extern std::unique_ptr<TListaCamposJSON> ListaCamposBoleto;
extern std::unique_ptr<TListaCamposJSON> ListaCamposImpressao;
extern std::unique_ptr<TListaCamposJSON> ListaCamposCedente;
extern std::unique_ptr<TListaCamposJSON> ListaCamposConta;
extern std::unique_ptr<TListaCamposJSON> ListaCamposConvenio;
void CriaListasCamposPlugBoleto();
void LiberaListasCamposPlugBoleto();

// The registration form of an entry, put into `objeto` from the current row of `dados`:
// text with "Á" written as "A", money "#,##0.00" with Brazilian separators, dates
// "dd-mm-yyyy" or null. `lista` is the map the entry belongs to.
void EscreveCampoRegistro(json::Object& objeto, const TListaCamposJSON& lista, const TDeDadosParaJSON& campo,
                          const db::Query& dados);
// The PDF-request form: text as it is, numbers as numbers, no money.
void EscreveCampoImpressao(json::Object& objeto, const TDeDadosParaJSON& campo, const db::Query& dados);

// Every entry of the map in its registration form, in list order.
json::Object ObjetoRegistro(const TListaCamposJSON& lista, const db::Query& dados);
