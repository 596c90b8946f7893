// One piece of the engine's work under one id: a call, a registration or a balance query.
// runs on: engine thread (every member)
#pragma once

#include "engine/engine_contract.h"

class spEngineTask
{
public:
    explicit spEngineTask(int id) : m_id(id) {}
    spEngineTask(const spEngineTask&) = delete;
    spEngineTask& operator=(const spEngineTask&) = delete;
    // Ends whatever the task still has on the network, without notifications.
    virtual ~spEngineTask() = default;

    int Id() const { return m_id; }
    // The QVE_ state the program may ask for.
    virtual int State() const = 0;
    // Ends the task at the program's request (hang-up, cancel). A QVE_ result.
    virtual int Hangup() = 0;
    virtual bool IsCall() const { return false; }
    virtual bool IsRegistration() const { return false; }

private:
    int m_id;
};
