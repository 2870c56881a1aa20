#pragma once
// "Pesquisa CEP": looks a postal code up at the postal-code SOAP service (IQVRCep) and keeps the
// city and postal-code tables in step with its answers; the window searches by address.
//
// The service's address and its two access values are installation settings (never in the
// source, never logged): TARVO_CEP_URL, TARVO_CEP_HASH_AUT and TARVO_CEP_INFO.
#include "platform/ui/Form.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace ui {
class Button;
class Edit;
class Label;
class MenuItem;
class PopupMenu;
class StringGrid;
} // namespace ui
class QSpinBox;

struct TDadosCEP
{
    double IDCidade = 0;
    QString CodigoMunicipio;
    QString CEP; // five digits, "-", three digits
    QString Endereco;
    QString UF;
    QString Municipio;
    QString Bairro;
};

// One entry of the service's CepStructArray.
struct CepStruct
{
    QString cod_munic;
    QString cep; // eight digits
    QString endereco;
    QString uf;
    QString nome_munic;
    QString bairro;
};

// The SOAP RPC client of IQVRCep. Calls raise platform::Exception on any failure (transport,
// fault, unreadable answer, missing setting).
class IQVRCep
{
public:
    explicit IQVRCep(const QString& endereco, int tempoLimiteMs = 0);
    QList<CepStruct> ConsultaCep(const QString& pHashAut, const QString& cep, const QString& pInfo);
    QList<CepStruct> ConsultaEndereco(const QString& pHashAut, const QString& endereco, const QString& bairro,
                                      const QString& nome_munic, const QString& uf, int limit, const QString& pInfo);

private:
    QList<CepStruct> Chama(const QString& operacao, const QList<QPair<QString, QVariant>>& parametros);
    QString m_endereco;
    int m_tempoLimiteMs;
};

// The client at the installation's address; raises when the address is not configured.
IQVRCep RetornaServicoCep(int tempoLimiteMs = 0);

class TF_CEP : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_CEP(QWidget* owner = nullptr);

    ui::Label* LEndereco;
    ui::Edit* EEndereco;
    ui::Label* LBairro;
    ui::Edit* EBairro;
    ui::Label* LMunicipio;
    ui::Edit* EMunicipio;
    ui::Label* LUF;
    ui::Edit* EUF;
    ui::Label* LLimite;
    QSpinBox* SELimite;
    ui::Button* BLocalizar;
    ui::StringGrid* Grid;
    ui::PopupMenu* PMGrid;
    ui::MenuItem* MILocalizar;
    ui::MenuItem* MIOK;
    ui::Button* BOK;
    ui::Button* BCancela;

    TDadosCEP Dados;
    int TempoLimiteMs = 0; // 0: the installation's HTTP time-out

    // 0 known (Dados filled, tables in step), -1 no entry, 9 any failure. Never raises.
    int Consulta(const QString& pCEP);
    // The window; closed with OK: Consulta of the current row's postal code; else -2.
    int Pesquisa();
    void Inicializa();
    // Reuses or inserts the city and inserts a missing postal code, in one unit of work.
    void SincronizaTabelas();
    // The address search into the grid; failures are raised.
    void Localizar();

private:
    void Fecha(int resultado);
};
