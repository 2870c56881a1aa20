#pragma once
// The older query window; its behaviour is that of the plain window.
#include "framework/TF_Single_Form.h"

class TF_Consult_Form : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Consult_Form(QWidget* owner = nullptr) : TF_Single_Form(owner) {}
};
