// Requests of a customer's device, with the query texts of the library.
export const queries = {
  generateCustomerToken:
    'mutation generateCustomerToken($email: String!, $password: String!) {\n' +
    'generateCustomerToken(email: $email, password: $password) {\n' +
    'token\nrefresh_token\nexpires_in\n}\n}',
  refreshTokens:
    'mutation refreshTokens($refreshToken: String!) {\n' +
    'refreshTokens(refresh_token: $refreshToken) {\n' +
    'access_token\nrefresh_token\nexpires_in\n}\n}',
  isEmailAvailable:
    'query isEmailAvailable($email: String!) {\nisEmailAvailable(email: $email) {\n' +
    'is_email_available\n}\n}',
  createCustomerV2:
    'mutation createCustomer($input: CustomerCreateInput!) {\ncreateCustomerV2(input: $input) {\n' +
    'customer {\ndate_of_birth\ndefault_billing\ndefault_shipping\nemail\nfirstname\n' +
    'is_subscribed\nsubscribe_status\nlastname\nmiddlename\nprefix\nsuffix\ntaxvat\n' +
    'addresses {\ncity\ncountry_code\ndefault_billing\ndefault_shipping\n' +
    'extension_attributes {\nattribute_code\nvalue\n}\nfirstname\nid\nlastname\npostcode\n' +
    'prefix\nregion {\nregion_code\nregion_id\nregion\n}\nstreet\nsuffix\ntelephone\nvat_id\n' +
    '}\n}\n}\n}',
  customer: 'query customer {\ncustomer {\nemail\nfirstname\nlastname\n}\n}',
  requestPasswordResetEmail:
    'mutation requestPasswordResetEmail($email: String!) {\n' +
    'requestPasswordResetEmail(email: $email)\n}',
};

export const goodPassword = 'Moonlight-42';

const integration = { Authorization: 'Bearer inventedintegrationtokendede0000' };
let people = 0;

// A customer to register, with an address that no other test uses.
export function somebody(members = {}) {
  people += 1;
  return {
    email: `reader${people}@example.org`,
    password: goodPassword,
    firstname: 'Ada',
    lastname: 'Leser',
    is_subscribed: true,
    ...members,
  };
}

export class CustomerActions {
  constructor(store) {
    this.store = store;
  }

  // Sends one of the texts above. `headers` replace the integration token.
  ask(operation, variables, headers = integration) {
    const body = `${JSON.stringify({ query: queries[operation], variables })}\n`;
    return this.store.http1({ body, headers, agent: this.store.agent });
  }

  register(person, headers) {
    return this.ask('createCustomerV2', { input: person }, headers);
  }

  async registered(members) {
    const person = somebody(members);
    await this.register(person);
    return person;
  }

  signIn({ email, password }, headers) {
    return this.ask('generateCustomerToken', { email, password }, headers);
  }

  // The tokens of a customer who registers and signs in.
  async signedIn(members) {
    const person = await this.registered(members);
    return { person, ...(await this.tokens(person)) };
  }

  async tokens(person) {
    const tokens = (await this.signIn(person)).json().data.generateCustomerToken;
    return { accessToken: tokens.token, refreshToken: tokens.refresh_token };
  }

  refresh(refreshToken, headers) {
    return this.ask('refreshTokens', { refreshToken }, headers);
  }

  profile(accessToken) {
    const headers = accessToken ? { Authorization: `Bearer ${accessToken}` } : {};
    return this.ask('customer', null, headers);
  }

  passes(seconds) {
    return this.store.control('PATCH', '/settings', { clockOffsetSeconds: seconds });
  }
}

// The failure in a response: status, message, category and data.
export function failure(answer) {
  const { errors, data } = answer.json();
  const [{ message, extensions }] = errors;
  return { status: answer.status, message, category: extensions?.category, data };
}
