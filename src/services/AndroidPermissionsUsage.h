// The storage-permission step after the consent answer: check, and ask when not granted, logging each step.
#pragma once

class AndroidPermissionsUsage {
public:
    // The single instance, made on first use.
    static AndroidPermissionsUsage& instance();
    void InitiatePermissionsUsage();
};
