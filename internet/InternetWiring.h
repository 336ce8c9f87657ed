#pragma once
// Makes clsInternet the program's shared internet object (TLStart::GetInternet) and hands the
// map and telephone search commands to clsMapAdress.
namespace InternetWiring {
void Register();
}
