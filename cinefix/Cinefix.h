// The class whose copy assignment is the library's only export: the name the host imports.
#pragma once

class CCinefix {
public:
    CCinefix& operator=(const CCinefix& other);
};
