#pragma once
// Makes clsInternet the program's shared internet object (TLStart::GetInternet).
namespace InternetWiring {
void Register();
}
