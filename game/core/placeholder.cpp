namespace emberpath {}
